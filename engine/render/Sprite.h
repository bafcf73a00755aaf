#pragma once
// A sprite is a region of an image with a pivot and a pixels-per-unit scale. Images stay in
// memory as RGBA pixels: renderers upload them as textures on first use, and the physics outline
// reads their alpha.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

struct SDL_Surface;

namespace engine {

// RGBA8 pixels, row-major, top row first. Renderers hold a weak handle (shared_from_this) to
// free a cached texture once its image is gone.
class Image : public std::enable_shared_from_this<Image> {
  public:
    Image(int w, int h);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    int Width() const { return m_w; }
    int Height() const { return m_h; }
    // Pointer to the 4 bytes (r, g, b, a) of pixel (x, y), y = 0 at the top.
    uint8_t* Pixel(int x, int y) { return m_pixels.data() + (static_cast<size_t>(y) * m_w + x) * 4; }
    const uint8_t* Pixel(int x, int y) const {
        return m_pixels.data() + (static_cast<size_t>(y) * m_w + x) * 4;
    }
    uint8_t* Data() { return m_pixels.data(); }
    const uint8_t* Data() const { return m_pixels.data(); }
    // Bumped whenever the pixels change, so renderers know to re-upload.
    unsigned Version() const { return m_version; }
    void Touch() { ++m_version; }
    // Unique id of this image for texture caches.
    unsigned Id() const { return m_id; }

    // Loads PNG (or any format SDL_image reads); throws AssetError naming the path when it fails.
    static std::shared_ptr<Image> Load(const std::string& fullPath);
    // Writes a PNG; returns false (and logs one line) on failure.
    bool SavePng(const std::string& fullPath) const;

  private:
    int m_w, m_h;
    std::vector<uint8_t> m_pixels;
    unsigned m_version = 0;
    unsigned m_id;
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
