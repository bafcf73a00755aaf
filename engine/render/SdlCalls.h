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
class SdlCalls {
  public:
    explicit SdlCalls(SDL_Renderer* renderer) : m_renderer(renderer) {}
    SDL_Renderer* Renderer() const { return m_renderer; }
    void SetRenderer(SDL_Renderer* renderer) { m_renderer = renderer; }
    // From now on every call is also written to `log` (nullptr: no longer).
    void SetLog(SdlCallLog* log) { m_log = log; }
    bool Logging() const { return m_log != nullptr; }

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

  private:
    SDL_Renderer* m_renderer;
    SdlCallLog* m_log = nullptr;
};

}  // namespace engine
