#pragma once
// Draws textured, tinted triangles into a window or an off-screen surface through SDL's 2D
// renderer (SDL_RenderGeometry). Images are uploaded as textures on first use and re-uploaded
// when their pixels change. Headless renderers use SDL's software renderer on a surface, so a
// screenshot works without a display and pixel tests are bit-exact.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

struct Vertex {
    Vec2 position;  // screen pixels, y down from the top-left
    Color color;
    Vec2 uv;  // 0..1 over the whole image
};

// One quad of DrawQuads: a source region and its corners, as DrawQuad takes them.
struct Quad {
    Rect srcPx;
    Vec2 corners[4];
};

class Renderer {
  public:
    Renderer();
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // A renderer for a window (accelerated if possible, software otherwise: also when the
    // accelerated one is a GL driver that rasterises on the CPU, unless SDL_RENDER_DRIVER names
    // one). Logs which renderer draws. nullptr, after one log line, when SDL gives neither.
    static std::unique_ptr<Renderer> CreateForWindow(SDL_Window* window, bool vsync);
    // An off-screen software renderer of w x h pixels (needs no video device). nullptr, after one
    // log line, when the size is not positive or SDL fails.
    static std::unique_ptr<Renderer> CreateHeadless(int w, int h);
    // True for the name of a GL driver that rasterises on the CPU (llvmpipe, softpipe, SwiftShader).
    static bool IsSoftwareRasteriser(std::string_view glDriver);

    // Size of the target in pixels.
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // The target changed size: a window's renderer reads its new size in pixels; an off-screen
    // one is made anew at w x h pixels (the frame drawn so far is lost). False, after one log
    // line, when the new target cannot be had (the old one stays).
    virtual bool Resize(int w, int h) = 0;
    virtual SDL_Renderer* Native() const = 0;

    virtual void BeginFrame(Color clear) = 0;
    // A quad with corners in screen pixels in the order top-left, top-right, bottom-right,
    // bottom-left of the source region `srcPx` (image pixels). `image` nullptr draws a solid quad.
    virtual void DrawQuad(const Image* image, const Rect& srcPx, const Vec2 corners[4], Color tint) = 0;
    // Quads of one picture and tint, in order (the tiles of a tiled sprite): the same as a
    // DrawQuad for each, in less time.
    virtual void DrawQuads(const Image* image, const Quad* quads, int count, Color tint) {
        for (int i = 0; i < count; ++i) DrawQuad(image, quads[i].srcPx, quads[i].corners, tint);
    }
    virtual void DrawTriangles(const Image* image, const Vertex* vertices, int count, const int* indices,
                               int indexCount) = 0;
    // Limits drawing to a screen rectangle; nullptr removes the limit.
    virtual void SetClip(const Rect* screenRect) = 0;
    // Shows the frame (windowed) or keeps it for capture (headless).
    virtual void EndFrame() = 0;
    // The pixels drawn so far. Windowed, call it before EndFrame (after presenting, the back
    // buffer is undefined); headless, the frame stays readable until the next BeginFrame.
    // nullptr when the pixels cannot be read.
    virtual std::shared_ptr<Image> Capture() = 0;
    // Capture written as a PNG; false (after a log line) when capture or writing fails.
    bool CaptureToPng(const std::string& path);

    // Textures of images no longer alive are freed; called once per frame by the render system.
    virtual void CollectTextures() = 0;
    // Textures held in the cache (for tests and diagnostics).
    virtual size_t TextureCount() const { return 0; }
};

}  // namespace engine
