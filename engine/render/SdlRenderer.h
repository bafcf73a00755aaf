#pragma once
// The SDL_Renderer-backed implementation of Renderer, for a window or an off-screen surface: the
// draw path, which turns quads and triangles into SDL copies and geometry, drawing from the
// textures its TextureCache keeps and through SdlCalls (which can log every call).
#include <SDL.h>

#include <memory>
#include <vector>

#include "engine/render/PixelPlacement.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlCalls.h"
#include "engine/render/TextureCache.h"

namespace engine {

class SdlRenderer final : public Renderer {
  public:
    // Takes ownership of `renderer` and, when given, of `surface` (the headless target).
    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface, bool software);
    ~SdlRenderer() override;
    // A w x h off-screen target of 32-bit `format`, cleared (nullptr when it cannot be made:
    // SDL_GetError says why); the renderer given it frees it with FreeTarget.
    static SDL_Surface* MakeTarget(int w, int h, Uint32 format);
    // Frees a target MakeTarget made, with its pixels.
    static void FreeTarget(SDL_Surface* surface);

    int Width() const override { return m_w; }
    int Height() const override { return m_h; }
    bool Resize(int w, int h) override;
    SDL_Renderer* Native() const override { return m_calls.Renderer(); }
    bool Headless() const { return m_surface != nullptr; }
    bool Software() const { return m_software; }

    void BeginFrame(Color clear) override;
    void DrawQuad(const Image* image, const Rect& srcPx, const Vec2 corners[4], Color tint) override;
    void DrawQuads(const Image* image, const Quad* quads, int count, Color tint) override;
    void DrawTriangles(const Image* image, const Vertex* vertices, int count, const int* indices,
                       int indexCount) override;
    void SetClip(const Rect* screenRect) override;
    void EndFrame() override;
    std::shared_ptr<Image> Capture() override;
    void CollectTextures() override { m_cache.Collect(); }
    size_t TextureCount() const override { return m_cache.Count(); }

    // Pictures kept turned, kept scaled and tiles kept as one picture for the software renderer
    // (for tests and diagnostics).
    size_t TurnedCount() const { return m_cache.TurnedCount(); }
    size_t PreScaledCount() const { return m_cache.PreScaledCount(); }
    size_t BakedCount() const { return m_cache.BakedCount(); }
    // The pixel format of the textures it makes (it follows a software target's channel order).
    Uint32 TextureFormat() const { return m_cache.Format(); }
    // Bytes of the pictures' own textures held now.
    size_t TextureBytes() const { return m_cache.TextureBytes(); }
    // Off: scaled copies are stretched by SDL every time, as without the kept pictures (for tests
    // that compare the two).
    void SetKeepScaledPictures(bool keep) { m_cache.SetKeepScaled(keep); }

    // Off: the frame is drawn as it was before the faster paths (the clear under everything, no
    // faded copies, scaled copies within the smaller budget, no kept layer), for a benchmark's
    // reference.
    void SetFastPaths(bool on) {
        m_fastPaths = on;
        m_cache.SetFastPaths(on);
    }
    // Off: pictures drawn at a tint are not drawn from faded copies, which round a little
    // differently from SDL's modulated blend (for tests that compare with SDL's own drawing).
    void SetFadedCopies(bool on) { m_cache.SetFadedCopies(on); }
    // Off: no kept layer of the calls frames start with (see SdlCalls).
    void SetKeptLayer(bool on) { m_keptLayer = on; }
    // The calls the last frame drew from the kept layer (0: none).
    size_t LayerCalls() const { return m_calls.LayerCalls(); }
    bool HasLayer() const { return m_calls.HasLayer(); }
    // Bytes of kept scaled and faded copies (for tests and diagnostics).
    size_t ScaledBytes() const { return m_cache.ScaledBytes(); }
    size_t FadedBytes() const { return m_cache.FadedBytes(); }
    size_t FadedCount() const;

    // From now on every SDL call of drawing is also written to `log` (nullptr: no longer).
    void SetCallLog(SdlCallLog* log) { m_calls.SetLog(log); }

  private:
    // The texture of `image` from the cache, listed in the call log when there is one.
    CachedTexture* TextureFor(const Image& image) { return m_cache.TextureFor(image); }
    // An opaque picture drawn at full alpha is copied rather than blended: the same pixels, and
    // the software renderer's copy is several times faster than its blend.
    void UseBlend(CachedTexture& entry, bool fullAlpha);
    // A quad drawn by a copy (upright, or turned from a picture kept turned) when it can be;
    // false when it must be drawn as triangles. `entry`: the picture's texture once looked up.
    bool CopyQuad(const Image& image, CachedTexture*& entry, const Rect& srcPx, const SDL_FPoint p[4],
                  SDL_Color c);
    // The quad as two triangles.
    void DrawTrianglePair(const Image* image, const Rect& srcPx, const SDL_FPoint p[4], SDL_Color c);
    // `w` x `h`: the size of the entry's picture.
    bool CopyRect(CachedTexture& entry, int w, int h, const SDL_Rect& src, const SDL_Rect& dst, SDL_Color c);
    void SetMods(SDL_Texture* tex, TextureMods& mods, SDL_Color c);
    void BeforeGeometry(CachedTexture& entry);
    bool ScaledCopyIsExact(const SDL_Rect& dst) const;
    void NoteOwnTexture(SDL_Texture* texture, std::shared_ptr<Image>& image) {
        m_calls.NoteOwnTexture(texture, m_cache.Format(), image);
    }
    void UpdateSize();
    // Before a copy in `mode` to `dst`: while the frame's clear waits, an opaque copy only notes
    // what it covers; anything else clears what is not covered first (see BeginFrame).
    void BeforeCopy(SDL_BlendMode mode, const SDL_Rect& dst);
    // The frame's clear, of what the opaque copies drawn so far leave uncovered, if it waits.
    void ResolveClear();

    SdlCalls m_calls;
    SDL_Surface* m_surface;
    bool m_software;
    int m_w = 0, m_h = 0;
    TextureCache m_cache;
    // The clip rectangle set, if any.
    bool m_clipped = false;
    SDL_Rect m_clip{};
    std::vector<SDL_Vertex> m_vertexScratch;
    bool m_fastPaths = true;
    bool m_keptLayer = true;
    // The frame's clear, put off until the first draw that is not an opaque copy.
    bool m_clearPending = false;
    SDL_Color m_clearColor{};
    std::vector<SDL_Rect> m_covered;
    std::vector<SDL_Rect> m_gaps;
    CoverScratch m_coverScratch;
};

}  // namespace engine
