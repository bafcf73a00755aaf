#pragma once
// The SDL_Renderer-backed implementation of Renderer, for a window or an off-screen surface.
#include <SDL.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/Renderer.h"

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

class SdlRenderer final : public Renderer {
  public:
    // Takes ownership of `renderer` and, when given, of `surface` (the headless target).
    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface, bool software);
    ~SdlRenderer() override;

    int Width() const override { return m_w; }
    int Height() const override { return m_h; }
    SDL_Renderer* Native() const override { return m_renderer; }
    bool Headless() const { return m_surface != nullptr; }
    bool Software() const { return m_software; }

    void BeginFrame(Color clear) override;
    void DrawQuad(const Image* image, const Rect& srcPx, const Vec2 corners[4], Color tint) override;
    void DrawTriangles(const Image* image, const Vertex* vertices, int count, const int* indices,
                       int indexCount) override;
    void SetClip(const Rect* screenRect) override;
    void EndFrame() override;
    std::shared_ptr<Image> Capture() override;
    void CollectTextures() override;
    size_t TextureCount() const override { return m_textures.size(); }

    // From now on every SDL call of drawing is also written to `log` (nullptr: no longer).
    void SetCallLog(SdlCallLog* log) { m_log = log; }

  private:
    struct CachedTexture {
        SDL_Texture* texture = nullptr;
        unsigned version = 0;
        std::weak_ptr<const Image> owner;  // empty when the image is not held by a shared_ptr
        bool tracked = false;
        long long lastUsed = 0;
        bool opaque = false;  // every pixel has alpha 255
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    };
    // The cached texture of `image` (uploaded when new or changed), or nullptr when it has none.
    CachedTexture* TextureFor(const Image& image);
    // An opaque picture drawn at full alpha is copied rather than blended: the same pixels, and
    // the software renderer's copy is several times faster than its blend.
    void UseBlend(CachedTexture& entry, bool fullAlpha);
    bool CopyUpright(SDL_Texture* tex, const Rect& srcPx, const SDL_Vertex v[4], SDL_Color c);
    bool Upload(CachedTexture& entry, const Image& image);
    void UpdateSize();
    // The SDL calls of drawing, each written to the call log when there is one.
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
    void NoteTexture(SDL_Texture* tex, const Image& image);

    SDL_Renderer* m_renderer;
    SDL_Surface* m_surface;
    bool m_software;
    int m_w = 0, m_h = 0;
    long long m_frame = 0;
    Uint32 m_textureFormat = SDL_PIXELFORMAT_ARGB8888;
    std::unordered_map<unsigned, CachedTexture> m_textures;
    // The last texture looked up: a run of sprites from one sheet skips the map.
    unsigned m_lastId = 0;
    CachedTexture* m_lastEntry = nullptr;
    std::vector<SDL_Vertex> m_vertexScratch;
    std::vector<uint8_t> m_uploadScratch;
    SdlCallLog* m_log = nullptr;
};

}  // namespace engine
