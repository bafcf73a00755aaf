#pragma once
// The SDL calls a renderer draws with, each also written to a call log when one is set.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Sprite.h"

namespace engine {

// Every SDL call a renderer makes to draw, in order, with what it was given: a benchmark replays
// them with bare SDL calls to find what the engine adds on top of SDL's own drawing.
struct SdlCall {
    enum class Op : uint8_t {
        SetClip,       // rect (w < 0: no clip)
        DrawBlend,     // blend
        DrawColor,     // color
        Clear,         //
        TextureBlend,  // texture, blend
        TextureColor,  // texture, color (r, g, b)
        TextureAlpha,  // texture, color.a
        Copy,          // texture, src, rect
        Geometry,      // texture (may be null), vertices and indices
        Flush,         //
        FillRect,      // rect, with the draw colour and blend
    };
    Op op;
    SDL_Texture* texture = nullptr;
    SDL_Rect src{}, rect{};
    SDL_Color color{};
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
};

struct SdlCallLog {
    std::vector<SdlCall> calls;
    std::vector<SDL_Vertex> vertices;  // of every Geometry call, one after another
    std::vector<int> indices;
    // Each texture drawn from: the picture it holds (valid while the frame's images live) and its
    // state before its first call of the log.
    struct Texture {
        SDL_Texture* texture;
        const Image* image;
        SDL_BlendMode blend;
        SDL_ScaleMode scale;
        SDL_Color mod;
    };
    std::vector<Texture> textures;
    void Clear() {
        calls.clear();
        vertices.clear();
        indices.clear();
        textures.clear();
    }
};

// The drawing calls on one SDL renderer, each written to the log when there is one.
//
// With the kept layer on (the software renderer), the calls a frame starts with that are the same
// as the last frame's (the floor, the walls, the belts: everything drawn before the first thing
// that moved) are drawn once, and the target as they leave it is kept as a picture: from then on,
// while a frame starts with the very same calls, their drawing is passed by and the kept picture
// copied in its place (their state calls still run, so every texture is as they leave it). A call
// that differs, a frame that ends early, or a capture first draws the calls passed by, in order.
// A texture of the kept calls that changes or goes ends the layer.
class SdlCalls {
  public:
    explicit SdlCalls(SDL_Renderer* renderer) : m_renderer(renderer) {}
    ~SdlCalls() { ReleaseLayer(); }
    SdlCalls(const SdlCalls&) = delete;
    SdlCalls& operator=(const SdlCalls&) = delete;
    SDL_Renderer* Renderer() const { return m_renderer; }
    // A new renderer (the layer of the old one is let go first).
    void SetRenderer(SDL_Renderer* renderer) {
        ReleaseLayer();
        m_renderer = renderer;
    }
    // From now on every call is also written to `log` (nullptr: no longer).
    void SetLog(SdlCallLog* log) { m_log = log; }
    bool Logging() const { return m_log != nullptr; }
    // On: the kept layer, made in `format` for a target of w x h.
    void SetKeptLayer(bool on, Uint32 format, int w, int h);
    bool HasLayer() const { return m_layer != nullptr; }
    // The calls drawn from the kept layer in the last frame that used it, 0 if none did.
    size_t LayerCalls() const { return m_layerUsed; }

    // A frame starts; a frame ends (its calls become the ones the next frame is compared with).
    void BeginFrame();
    void EndFrame();
    // Draws whatever calls are passed by so far (before the target's pixels are read).
    void Settle();

    void SetClipRect(const SDL_Rect* rect);
    void SetDrawBlend(SDL_BlendMode mode);
    void SetDrawColor(SDL_Color c);
    void Clear();
    void SetTextureBlend(SDL_Texture* tex, SDL_BlendMode mode);
    void SetTextureColor(SDL_Texture* tex, Uint8 r, Uint8 g, Uint8 b);
    void SetTextureAlpha(SDL_Texture* tex, Uint8 a);
    int Copy(SDL_Texture* tex, const SDL_Rect& src, const SDL_Rect& dst);
    void Geometry(SDL_Texture* tex, const SDL_Vertex* v, int count, const int* indices, int indexCount);
    void Flush();
    void FillRect(const SDL_Rect& rect);
    // With a log, lists the texture (once) with the picture it holds and its state now.
    void NoteTexture(SDL_Texture* tex, const Image& image);
    // With a log, lists a texture the renderer made itself with a picture of its pixels, read
    // back from the texture (of `format`, which the software renderer keeps as a surface) into
    // `image` once.
    void NoteOwnTexture(SDL_Texture* tex, Uint32 format, std::shared_ptr<Image>& image);
    // The pixels of `tex` are about to change; `tex` is about to go (and goes).
    void TextureChanged(SDL_Texture* tex);
    void DestroyTexture(SDL_Texture* tex);

  private:
    // A call with its vertices and indices (for geometry), as a frame made it.
    struct Recorded {
        SdlCall call;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };
    enum class Mode : uint8_t { Plain, Learning, Matching };
    static bool IsDraw(SdlCall::Op op);
    static bool Same(const Recorded& a, const SdlCall& c, const SDL_Vertex* v, const int* idx);
    // Every call goes through here: recorded, compared, run or passed by.
    int Submit(const SdlCall& c, const SDL_Vertex* v = nullptr, const int* idx = nullptr);
    // Runs the call on SDL (and logs it).
    int Run(const SdlCall& c, const SDL_Vertex* v, const int* idx);
    // Runs the kept calls passed by so far; the frame goes on without the layer.
    void DrawPassedBy();
    void MakeLayer();
    void DrawLayer();
    // The layer is no longer drawn (its texture is kept for the next one); and its texture goes.
    void DropLayer();
    void ReleaseLayer();

    SDL_Renderer* m_renderer;
    SdlCallLog* m_log = nullptr;
    bool m_layerOn = false;
    Uint32 m_format = SDL_PIXELFORMAT_ARGB8888;
    int m_w = 0, m_h = 0;
    Mode m_mode = Mode::Plain;
    size_t m_at = 0;                // calls of this frame compared so far
    std::vector<Recorded> m_frame;  // this frame's calls, while they match the last frame's
    std::vector<Recorded> m_last;   // the last frame's calls (its prefix that can be kept)
    std::vector<Recorded> m_kept;   // the calls the layer holds (or is to be made of)
    std::vector<SDL_Texture*> m_keptTextures;
    bool m_open = false;  // a frame has begun and not ended
    SDL_Texture* m_layer = nullptr;
    SDL_Texture* m_spare = nullptr;       // the texture of the last layer let go
    std::shared_ptr<Image> m_layerImage;  // its pixels, made only for a call log
    size_t m_layerUsed = 0;
};

}  // namespace engine
