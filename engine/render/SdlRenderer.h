#pragma once
// The SDL_Renderer-backed implementation of Renderer, for a window or an off-screen surface.
#include <SDL.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class SdlRenderer final : public Renderer {
  public:
    // Takes ownership of `renderer` and, when given, of `surface` (the headless target).
    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface, bool software);
    ~SdlRenderer() override;

    int Width() const override { return m_w; }
    int Height() const override { return m_h; }
    bool Resize(int w, int h) override;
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
    static void UseBlend(CachedTexture& entry, bool fullAlpha);
    bool CopyUpright(SDL_Texture* tex, const Rect& srcPx, const SDL_Vertex v[4], SDL_Color c);
    bool Upload(CachedTexture& entry, const Image& image);
    void UpdateSize();
    void DropTextures();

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
};

}  // namespace engine
