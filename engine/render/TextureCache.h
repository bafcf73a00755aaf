#pragma once
// The textures a software or accelerated SDL renderer draws from: each picture's own texture,
// uploaded on first use and again when its pixels change, and for the software renderer what is
// kept of it so that SDL draws by plain blits: regions turned by quarters, scaled copies, and the
// tiles of a tiled sprite made into one picture.
#include <SDL.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/SdlCalls.h"

namespace engine {

// A texture's colour and alpha modulation as last set (unknown after SDL drew triangles).
struct TextureMods {
    SDL_Color color{255, 255, 255, 255};
    bool known = true;
};

// A region of a texture drawn at a constant tint (the belts' shadows at alpha 89), kept with the
// tint multiplied into its pixels (see TextureCache::FadedFor): SDL then draws it by its plain
// alpha blit, several times faster than its modulated blend.
struct FadedPicture {
    SDL_Rect src;
    SDL_Color tint;
    int w = 0, h = 0;
    SDL_Texture* texture = nullptr;
    bool opaque = false;  // every pixel has alpha 255 (a colour tint of an opaque picture)
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    TextureMods mods;
    size_t bytes = 0;
    long long lastUsed = 0;
    std::shared_ptr<Image> image;  // its pixels, made only for a call log
};

// The faded copies of one texture, and those asked for and not made yet.
struct FadedCopies {
    struct Ask {
        SDL_Rect src;
        SDL_Color tint;
        long long frame;
    };
    std::vector<std::unique_ptr<FadedPicture>> kept;
    std::vector<Ask> asked;
};

// A region of a picture drawn scaled, kept scaled (see TextureCache::ScaledFor).
struct ScaledPicture {
    SDL_Rect src;
    int w = 0, h = 0;
    SDL_Texture* texture = nullptr;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    TextureMods mods;
    size_t bytes = 0;
    long long lastUsed = 0;
    std::shared_ptr<Image> image;  // its pixels, made only for a call log
    FadedCopies faded;
};

// The tiles of a tiled sprite made into one picture (see TextureCache::Baked).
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

struct TurnedPicture;

struct CachedTexture {
    // A scaled copy asked for and not made yet, with the frame it was last asked in.
    struct ScaleAsk {
        SDL_Rect src;
        int w, h;
        long long frame;
    };
    // Tiles asked for and not made into one picture yet, with the frame they were last asked in.
    struct BakeAsk {
        std::vector<Quad> quads;
        long long frame;
    };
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
    FadedCopies faded;  // of regions of `texture`
};

// A region of a picture drawn turned or mirrored, kept turned (see TextureCache::Turned): a
// texture of its own, with what is kept of it in turn (its scaled copies).
struct TurnedPicture {
    SDL_Rect src;
    int placement;
    int w = 0, h = 0;
    CachedTexture entry;
    long long lastUsed = 0;
    std::shared_ptr<Image> image;  // its pixels, made only for a call log
};

class TextureCache {
  public:
    // Textures are made on `calls`'s renderer (followed when it changes), in `format`; `software`:
    // the renderer is SDL's software one (its textures are surfaces, readable back).
    TextureCache(SdlCalls& calls, bool software, Uint32 format);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    Uint32 Format() const { return m_format; }
    // The target's size, for the budgets of kept pictures and what shows of baked tiles.
    void SetTargetSize(int w, int h) {
        m_w = w;
        m_h = h;
    }
    void NextFrame() { ++m_frame; }
    long long Frame() const { return m_frame; }
    // Off: no scaled copies nor baked tiles are made.
    void SetKeepScaled(bool keep) { m_keepScaled = keep; }
    // Off: no faded copies, and scaled copies within the smaller budget of before (a quarter of
    // the frame's bytes), for a benchmark's reference of the frame drawn without them.
    void SetFastPaths(bool on) { m_fastPaths = on; }
    bool FastPaths() const { return m_fastPaths; }
    // Off: no faded copies (tests that compare kept pictures with SDL's own drawing byte for byte).
    void SetFadedCopies(bool on) { m_fadedCopies = on; }

    // The entry of `image` (made when new), found at once through the picture's hint.
    CachedTexture& EntryFor(const Image& image);
    // The image's entry, marked used this frame; new pixels drop what was kept of the old ones
    // and mark it for upload.
    CachedTexture& UsedEntryFor(const Image& image);
    // The cached texture of `image` (uploaded when new or changed), or nullptr when it has none.
    CachedTexture* TextureFor(const Image& image);
    // The source region `src` of the entry's picture (pictureW x pictureH) stretched to w x h, kept
    // (nullptr until it is made, see PreScaled); the last one found in this frame is found at once.
    ScaledPicture* ScaledFor(CachedTexture& entry, int pictureW, int pictureH, const SDL_Rect& src, int w,
                             int h);
    // The region `src` of `from` (a texture of this cache, `copies` its faded copies) with `tint`
    // multiplied into its pixels as SDL's modulation multiplies it; made when it is asked for in
    // two frames running (a fade that changes every frame is not worth it) and kept while it is
    // drawn. `opaque`: every pixel of the region has alpha 255.
    FadedPicture* FadedFor(FadedCopies& copies, SDL_Texture* from, const SDL_Rect& src, SDL_Color tint,
                           bool opaque);
    // The source region `src` of `image` turned and mirrored so that source corner sourceAt[k] is
    // at its corner k (see Placement); made once and kept while it is drawn.
    TurnedPicture* Turned(const Image& image, const SDL_Rect& src, const int sourceAt[4]);
    // The quads of one tiled sprite as one picture, when they have been drawn the same way in the
    // last frame too and make one (nullptr otherwise).
    BakedTiles* Baked(const Image& image, const Quad* quads, int count);

    // Every few frames, textures of pictures gone and kept pictures no longer drawn go.
    void Collect();
    // Every texture goes (the renderer is about to go or be replaced).
    void DropTextures();

    size_t Count() const { return m_textures.size(); }
    size_t TurnedCount() const;
    size_t PreScaledCount() const;
    size_t BakedCount() const;
    size_t TextureBytes() const;
    size_t ScaledBytes() const { return m_scaledBytes; }
    size_t FadedBytes() const { return m_fadedBytes; }
    size_t FadedCount() const;

  private:
    ScaledPicture* PreScaled(CachedTexture& entry, int pictureW, int pictureH, const SDL_Rect& src, int w,
                             int h);
    BakedTiles* Bake(const Image& image, const Quad* quads, int count);
    bool Upload(CachedTexture& entry, const Image& image);
    // Lets go of what is kept of the entry's picture (and their textures).
    void ForgetKept(CachedTexture& entry);
    // Lets go of the entry's scaled copies no longer drawn.
    void PruneScaled(CachedTexture& entry);
    void ForgetFaded(FadedCopies& copies);
    void PruneFaded(FadedCopies& copies);

    SdlCalls& m_calls;
    bool m_software;
    Uint32 m_format;
    int m_w = 0, m_h = 0;
    long long m_frame = 0;
    std::unordered_map<unsigned, CachedTexture> m_textures;
    // Pictures remember their entry in this cache (Image::RendererHint) under this stamp: the
    // cache's own number and how many times entries have been let go (which ends every hint).
    uint64_t m_hintStamp = 0;
    size_t m_scaledBytes = 0;
    size_t m_bakedBytes = 0;
    size_t m_fadedBytes = 0;
    bool m_keepScaled = true;
    bool m_fastPaths = true;
    bool m_fadedCopies = true;
    static constexpr size_t MIN_SCALED_BYTES = size_t{2} << 20;
    static constexpr size_t MAX_SCALED_BYTES = size_t{16} << 20;
    static constexpr size_t MAX_FAST_SCALED_BYTES = size_t{32} << 20;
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
    std::vector<uint8_t> m_uploadScratch;
};

}  // namespace engine
