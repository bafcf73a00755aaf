#pragma once
// A sprite is a region of an image with a pivot and a pixels-per-unit scale. Images are RGBA
// pixels: renderers upload them as textures on first use, and the physics outline reads their
// alpha.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

struct SDL_Surface;

namespace engine {

// RGBA8 pixels, row-major, top row first. Renderers hold a weak handle (shared_from_this) to
// free a cached texture once its image is gone.
//
// A picture loaded from a PNG file keeps the file's bytes and decodes them on the first read of
// its pixels: a screen built at start-up costs nothing until it is drawn. Its pixels can then be
// let go again (ReleasePixels, once a renderer holds them as a texture) and are decoded anew when
// read. Images are used from the game thread only.
class Image : public std::enable_shared_from_this<Image> {
  public:
    // A w x h image of transparent black pixels.
    Image(int w, int h);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    int Width() const { return m_w; }
    int Height() const { return m_h; }
    // Pointer to the 4 bytes (r, g, b, a) of pixel (x, y), y = 0 at the top.
    uint8_t* Pixel(int x, int y) { return Data() + (static_cast<size_t>(y) * m_w + x) * 4; }
    const uint8_t* Pixel(int x, int y) const { return Data() + (static_cast<size_t>(y) * m_w + x) * 4; }
    // Writable pixels: from then on this image is never released (its pixels are its own).
    uint8_t* Data() {
        m_writable = true;
        return Pixels();
    }
    const uint8_t* Data() const { return Pixels(); }
    // Bumped whenever the pixels change, so renderers know to re-upload.
    unsigned Version() const { return m_version; }
    void Touch() { ++m_version; }
    // Unique id of this image for texture caches.
    unsigned Id() const { return m_id; }

    // A renderer's note of where it keeps this picture's texture, valid while `stamp` is the
    // renderer's current stamp (nullptr otherwise).
    const void* RendererHint(uint64_t stamp) const {
        return m_rendererStamp == stamp ? m_rendererHint : nullptr;
    }
    void SetRendererHint(const void* hint, uint64_t stamp) const {
        m_rendererHint = hint;
        m_rendererStamp = stamp;
    }

    // True when the pixels are decoded and held in memory.
    bool Resident() const { return m_data != nullptr; }
    // Lets the decoded pixels go when they can be decoded again (a loaded picture whose pixels
    // were never written); true when they were let go.
    bool ReleasePixels() const;

    // Loads a picture (PNG, or any format SDL_image reads); throws AssetError naming the path when
    // the file cannot be read or is not a picture. A PNG is decoded on the first read of its pixels.
    static std::shared_ptr<Image> Load(const std::string& fullPath);
    // Takes the pixels of a surface (converted to RGBA8 when they are in another format); nullptr
    // when the surface is null or cannot be converted. The surface is freed in any case.
    static std::shared_ptr<Image> FromSurface(SDL_Surface* surface);
    // Writes a PNG; returns false (and logs one line) on failure.
    bool SavePng(const std::string& fullPath) const;

  private:
    struct Encoded;
    Image(int w, int h, std::shared_ptr<uint8_t> pixels);
    uint8_t* Pixels() const {
        if (!m_data) Decode();
        return m_data;
    }
    void Decode() const;

    int m_w, m_h;
    // Either a buffer of our own or the pixels of an adopted SDL surface.
    mutable std::shared_ptr<uint8_t> m_pixels;
    mutable uint8_t* m_data = nullptr;
    std::shared_ptr<const Encoded> m_encoded;  // the file's bytes, for a picture decoded on demand
    bool m_writable = false;
    unsigned m_version = 0;
    unsigned m_id;
    mutable const void* m_rendererHint = nullptr;
    mutable uint64_t m_rendererStamp = 0;
};

struct Sprite {
    std::string name;  // file name without extension
    std::shared_ptr<Image> image;
    Rect region;  // in image pixels, y down from the top of the image
    float pixelsPerUnit = 100.0f;
    Vec2 pivot{0.5f, 0.5f};  // 0..1 of the region, (0, 0) bottom-left
    // Size in world units at scale 1.
    Vec2 WorldSize() const { return {region.w / pixelsPerUnit, region.h / pixelsPerUnit}; }

    // Whole-image sprite.
    static std::shared_ptr<Sprite> FromImage(std::shared_ptr<Image> img, std::string name,
                                             float ppu = 100.0f);
};

namespace SpriteAssets {
// Loads "<rel>" (".png" added when missing) under the resource root; cached by path.
std::shared_ptr<Sprite> Load(const std::string& rel);
// All pictures of a resource folder in file-name order.
std::vector<std::shared_ptr<Sprite>> LoadFolder(const std::string& relFolder);
void ClearCache();
}  // namespace SpriteAssets

}  // namespace engine
