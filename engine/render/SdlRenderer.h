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
    // A w x h off-screen target of 32-bit `format`, cleared (nullptr when it cannot be made:
    // SDL_GetError says why); the renderer given it frees it with FreeTarget.
    static SDL_Surface* MakeTarget(int w, int h, Uint32 format);
    // Frees a target MakeTarget made, with its pixels.
    static void FreeTarget(SDL_Surface* surface);

    int Width() const override { return m_w; }
    int Height() const override { return m_h; }
    bool Resize(int w, int h) override;
    void SetScreenPixels(int w, int h) override {
        m_screenW = w;
        m_screenH = h;
    }
    SDL_Renderer* Native() const override { return m_renderer; }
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
    void CollectTextures() override;
    size_t TextureCount() const override { return m_textures.size(); }

    // Pictures kept turned, kept scaled and tiles kept as one picture for the software renderer
    // (for tests and diagnostics).
    size_t TurnedCount() const;
    size_t PreScaledCount() const;
    size_t BakedCount() const;
    // The pixel format of the textures it makes (it follows a software target's channel order).
    Uint32 TextureFormat() const { return m_textureFormat; }
    // Bytes of the pictures' own textures held now.
    size_t TextureBytes() const;
    // Off: scaled copies are stretched by SDL every time, as without the kept pictures (for tests
    // that compare the two).
    void SetKeepScaledPictures(bool keep) { m_keepScaled = keep; }

    // From now on every SDL call of drawing is also written to `log` (nullptr: no longer).
    void SetCallLog(SdlCallLog* log) { m_log = log; }

  private:
    // A texture's colour and alpha modulation as last set (unknown after SDL drew triangles).
    struct TextureMods {
        SDL_Color color{255, 255, 255, 255};
        bool known = true;
    };
    struct TurnedPicture;
    // A region of a picture drawn scaled, kept scaled (see PreScaled).
    struct ScaledPicture {
        SDL_Rect src;
        int w = 0, h = 0;
        SDL_Texture* texture = nullptr;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        TextureMods mods;
        size_t bytes = 0;
        long long lastUsed = 0;
        std::shared_ptr<Image> image;  // its pixels, made only for a call log
    };
    // A scaled copy asked for and not made yet, with the frame it was last asked in.
    struct ScaleAsk {
        SDL_Rect src;
        int w, h;
        long long frame;
    };
    // The tiles of a tiled sprite made into one picture (see Baked).
    struct BakedTiles {
        std::vector<Quad> quads;  // the quads it was made for, as they were given
        SDL_Rect rect{};          // where it goes on screen
        SDL_Texture* texture = nullptr;
        bool opaque = false;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        TextureMods mods;
        size_t bytes = 0;
        long long lastUsed = 0;
        std::shared_ptr<Image> image;  // its pixels, made only for a call log
    };
    // Tiles asked for and not made into one picture yet, with the frame they were last asked in.
    struct BakeAsk {
        std::vector<Quad> quads;
        long long frame;
    };
    struct CachedTexture {
        SDL_Texture* texture = nullptr;
        unsigned version = 0;
        std::weak_ptr<const Image> owner;  // empty when the image is not held by a shared_ptr
        bool tracked = false;
        bool uploaded = false;  // for `version`; failed uploads are not tried again until it changes
        long long lastUsed = 0;
        bool opaque = false;  // every pixel has alpha 255
        size_t bytes = 0;     // of the texture
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        TextureMods mods;
        // What is kept of this version of the picture.
        std::vector<std::unique_ptr<TurnedPicture>> turned;
        std::vector<std::unique_ptr<ScaledPicture>> scaled;
        ScaledPicture* lastScaled = nullptr;  // the one found last (a run of tiles asks for it again)
        std::vector<ScaleAsk> asked;
        std::vector<std::unique_ptr<BakedTiles>> baked;
        std::vector<BakeAsk> bakeAsked;
    };
    // A region of a picture drawn turned or mirrored, kept turned (see Turned): a texture of its
    // own, with what is kept of it in turn (its scaled copies).
    struct TurnedPicture {
        SDL_Rect src;
        int placement;
        int w = 0, h = 0;
        CachedTexture entry;
        long long lastUsed = 0;
        std::shared_ptr<Image> image;  // its pixels, made only for a call log
    };
    // The entry of `image` (made when new), found at once through the picture's hint.
    CachedTexture& EntryFor(const Image& image);
    // The cached texture of `image` (uploaded when new or changed), or nullptr when it has none.
    CachedTexture* TextureFor(const Image& image);
    // An opaque picture drawn at full alpha is copied rather than blended: the same pixels, and
    // the software renderer's copy is several times faster than its blend.
    void UseBlend(CachedTexture& entry, bool fullAlpha);
    // A quad drawn by a copy (upright, or turned from a picture kept turned) when it can be;
    // false when it must be drawn as triangles. `entry`: the picture's texture once looked up.
    bool CopyQuad(const Image& image, CachedTexture*& entry, const Rect& srcPx, const SDL_FPoint p[4],
                  SDL_Color c);
    // The quads of one tiled sprite as one picture, when they have been drawn the same way in the
    // last frame too and make one (nullptr otherwise).
    BakedTiles* Baked(const Image& image, const Quad* quads, int count);
    BakedTiles* Bake(const Image& image, const Quad* quads, int count);
    // The quad as two triangles.
    void DrawTrianglePair(const Image* image, const Rect& srcPx, const SDL_FPoint p[4], SDL_Color c);
    // `w` x `h`: the size of the entry's picture.
    bool CopyRect(CachedTexture& entry, int w, int h, const SDL_Rect& src, const SDL_Rect& dst, SDL_Color c);
    void SetMods(SDL_Texture* tex, TextureMods& mods, SDL_Color c);
    void BeforeGeometry(CachedTexture& entry);
    bool ScaledCopyIsExact(const SDL_Rect& dst) const;
    ScaledPicture* PreScaled(CachedTexture& entry, int pictureW, int pictureH, const SDL_Rect& src, int w,
                             int h);
    // With a call log, a texture made here is listed with a picture of its pixels, read back from
    // the texture (which the software renderer keeps as a surface) into `image` once.
    void NoteOwnTexture(SDL_Texture* texture, std::shared_ptr<Image>& image);
    static bool WholePixels(const Rect& r, SDL_Rect& out);
    static bool Placement(const SDL_FPoint p[4], int sourceAt[4]);
    TurnedPicture* Turned(const Image& image, const SDL_Rect& src, const int sourceAt[4]);
    // Lets go of what is kept of the entry's picture (and their textures).
    void ForgetKept(CachedTexture& entry);
    // The image's entry, marked used this frame; new pixels drop what was kept of the old ones
    // and mark it for upload.
    CachedTexture& UsedEntryFor(const Image& image);
    // Lets go of the entry's scaled copies no longer drawn.
    void PruneScaled(CachedTexture& entry);
    bool Upload(CachedTexture& entry, const Image& image);
    void UpdateSize();
    void DropTextures();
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
    int m_screenW = 0, m_screenH = 0;  // SetScreenPixels (0: the target's own size)
    long long m_frame = 0;
    Uint32 m_textureFormat = SDL_PIXELFORMAT_ARGB8888;
    std::unordered_map<unsigned, CachedTexture> m_textures;
    // Pictures remember their entry in this renderer (Image::RendererHint) under this stamp: the
    // renderer's own number and how many times entries have been let go (which ends every hint).
    uint64_t m_hintStamp = 0;
    size_t m_scaledBytes = 0;
    size_t m_bakedBytes = 0;
    bool m_keepScaled = true;
    static constexpr size_t MIN_SCALED_BYTES = size_t{2} << 20;
    static constexpr size_t MAX_SCALED_BYTES = size_t{16} << 20;
    static constexpr size_t MAX_SCALED_PICTURE_BYTES = size_t{4} << 20;
    static constexpr size_t MAX_BAKED_BYTES = size_t{4} << 20;
    // The scaled copy looked up last in this frame (tiles ask for the same one in runs).
    struct LastScaled {
        long long frame = -1;
        const CachedTexture* entry = nullptr;
        SDL_Rect src{};
        int w = 0, h = 0;
        ScaledPicture* scaled = nullptr;
    };
    LastScaled m_lastScaled;
    // The clip rectangle set, if any.
    bool m_clipped = false;
    SDL_Rect m_clip{};
    std::vector<SDL_Vertex> m_vertexScratch;
    std::vector<uint8_t> m_uploadScratch;
    SdlCallLog* m_log = nullptr;
};

}  // namespace engine
