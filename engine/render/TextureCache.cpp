#include "engine/render/TextureCache.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>

#include "engine/core/Log.h"
#include "engine/render/PixelPlacement.h"

namespace engine {
namespace {

// Textures of images that are not held by a shared_ptr cannot be watched for death; they are
// dropped once unused for this many frames (and uploaded again if they come back).
constexpr long long UNTRACKED_KEEP_FRAMES = 120;
// Pictures kept turned (small: belts, gates, dirt marks) go once not drawn for a minute.
constexpr long long TURNED_KEEP_FRAMES = 3600;
// Kept scaled copies no longer drawn for this many frames go (a screen left, an item gone).
constexpr long long SCALED_KEEP_FRAMES = 30;

// Textures of at least this size go once not drawn for this many frames (a minute: a screen
// seen again and again, such as the summary, keeps its picture).
constexpr size_t IDLE_TEXTURE_BYTES = size_t{1} << 20;
constexpr long long IDLE_TEXTURE_FRAMES = 3600;

// Textures and kept pictures are looked over every this many frames.
constexpr long long COLLECT_EVERY_FRAMES = 8;

// Largest piece of a picture converted at once on upload.
constexpr size_t UPLOAD_BAND_BYTES = 256 * 1024;

// The kept pictures (turned, scaled, baked) are made by SDL's own stretch and blits on surfaces of
// the texture format: any 32-bit format with an alpha byte.
bool KeepsPictures(Uint32 format) {
    return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_ABGR8888;
}

}  // namespace

TextureCache::TextureCache(SdlCalls& calls, bool software, Uint32 format)
    : m_calls(calls), m_software(software), m_format(format) {
    static std::atomic<uint32_t> caches{0};
    m_hintStamp = uint64_t{++caches} << 32;
}

TextureCache::~TextureCache() {
    DropTextures();
}

void TextureCache::DropTextures() {
    for (auto& [id, entry] : m_textures) {
        ForgetKept(entry);
        if (entry.texture) m_calls.DestroyTexture(entry.texture);
    }
    m_textures.clear();
    ++m_hintStamp;  // the pictures' hints point at entries let go
}

bool TextureCache::Upload(CachedTexture& entry, const Image& image) {
    const int w = image.Width(), h = image.Height();
    if (entry.texture) m_calls.TextureChanged(entry.texture);
    if (!entry.texture) {
        // Streaming, for the software renderer (whose textures are surfaces either way): its pixels
        // can then be read back, to keep scaled copies of them (see PreScaled).
        entry.texture =
            SDL_CreateTexture(m_calls.Renderer(), m_format,
                              m_software ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, w, h);
        if (!entry.texture) {
            Logf("cannot make a {}x{} texture: {}", w, h, SDL_GetError());
            return false;
        }
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        entry.blend = SDL_BLENDMODE_BLEND;
        entry.mods = {};
        entry.bytes = static_cast<size_t>(w) * h * 4;
        SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
    }
    const uint8_t* pixels = image.Data();
    const int pitch = w * 4;
    uint8_t alpha = 255;
    const size_t count = static_cast<size_t>(w) * h;
    for (size_t i = 0; i < count; ++i) alpha &= pixels[i * 4 + 3];
    entry.opaque = alpha == 255;
    if (m_format == SDL_PIXELFORMAT_RGBA32) {
        if (SDL_UpdateTexture(entry.texture, nullptr, pixels, pitch) != 0) {
            Logf("cannot upload a {}x{} texture: {}", w, h, SDL_GetError());
            return false;
        }
    } else {
        // Converted a band of rows at a time: a full-screen picture needs no second full-size
        // buffer next to its texture.
        const int rows = std::clamp(static_cast<int>(UPLOAD_BAND_BYTES / static_cast<size_t>(pitch)), 1, h);
        m_uploadScratch.resize(static_cast<size_t>(rows) * pitch);
        for (int y = 0; y < h; y += rows) {
            const int n = std::min(rows, h - y);
            SDL_ConvertPixels(w, n, SDL_PIXELFORMAT_RGBA32, pixels + static_cast<size_t>(y) * pitch, pitch,
                              m_format, m_uploadScratch.data(), pitch);
            const SDL_Rect band{0, y, w, n};
            if (SDL_UpdateTexture(entry.texture, &band, m_uploadScratch.data(), pitch) != 0) {
                Logf("cannot upload a {}x{} texture: {}", w, h, SDL_GetError());
                return false;
            }
        }
    }
    // The texture now holds the picture; a loaded one is decoded again if its pixels are read.
    image.ReleasePixels();
    return true;
}

CachedTexture& TextureCache::EntryFor(const Image& image) {
    if (const void* hint = image.RendererHint(m_hintStamp))
        return *static_cast<CachedTexture*>(const_cast<void*>(hint));
    auto [it, added] = m_textures.try_emplace(image.Id());
    CachedTexture& entry = it->second;
    if (added) {
        entry.owner = image.weak_from_this();
        entry.tracked = !entry.owner.expired();
        entry.version = image.Version();
    }
    // The map's entries stay where they are until one is let go, which changes the stamp.
    image.SetRendererHint(&entry, m_hintStamp);
    return entry;
}

CachedTexture& TextureCache::UsedEntryFor(const Image& image) {
    CachedTexture& entry = EntryFor(image);
    entry.lastUsed = m_frame;
    if (entry.version != image.Version()) {
        // New pixels: what was kept of the old ones goes, and the texture is uploaded again.
        ForgetKept(entry);
        entry.version = image.Version();
        entry.uploaded = false;
    }
    return entry;
}

CachedTexture* TextureCache::TextureFor(const Image& image) {
    CachedTexture& entry = UsedEntryFor(image);
    if (entry.uploaded) {
        if (!entry.texture) return nullptr;  // failed for this version: no retry (nor log line) every frame
        m_calls.NoteTexture(entry.texture, image);
        return &entry;
    }
    entry.uploaded = true;
    if (image.Width() <= 0 || image.Height() <= 0 || !Upload(entry, image)) {
        if (entry.texture) m_calls.DestroyTexture(entry.texture);
        entry.texture = nullptr;
        return nullptr;
    }
    m_calls.NoteTexture(entry.texture, image);
    return &entry;
}

// Small tiles cost SDL and the engine more per copy than in pixels: the tiles of a tiled sprite
// whose quads came the same in two frames running, all copies (upright, or turned the same way)
// stretched both ways (a small screen) and of one kind (all blended or all copied), together
// covering a rectangle without overlap, each at most 128 x 128 on screen on average, are made into
// one picture of their final pixels on the target (each tile's pixels as its own copy would put
// them: its source, turned, stretched by SDL's own stretch, cut by the target's edges) and drawn
// by one copy. A pixel of the screen is drawn by one tile either way, with the same colour, alpha
// and blending, so the picture is the same. Not while a clip is set (a clip across a scaled copy
// changes how SDL stretches it).
BakedTiles* TextureCache::Baked(const Image& image, const Quad* quads, int count) {
    if (!m_keepScaled || !KeepsPictures(m_format)) return nullptr;
    CachedTexture& entry = EntryFor(image);
    if (entry.version != image.Version()) return nullptr;  // TextureFor brings it up to date first
    const size_t n = static_cast<size_t>(count);
    auto same = [&](const std::vector<Quad>& v) {
        return v.size() == n && std::memcmp(v.data(), quads, n * sizeof(Quad)) == 0;
    };
    for (const auto& b : entry.baked)
        if (same(b->quads)) {
            b->lastUsed = m_frame;
            entry.lastUsed = m_frame;
            return b.get();
        }
    auto ask = std::find_if(entry.bakeAsked.begin(), entry.bakeAsked.end(),
                            [&](const CachedTexture::BakeAsk& a) { return same(a.quads); });
    if (ask == entry.bakeAsked.end()) {
        entry.bakeAsked.push_back({std::vector<Quad>(quads, quads + n), m_frame});
        return nullptr;
    }
    if (ask->frame < m_frame - 1) {
        ask->frame = m_frame;
        return nullptr;
    }
    entry.bakeAsked.erase(ask);
    return Bake(image, quads, count);
}

BakedTiles* TextureCache::Bake(const Image& image, const Quad* quads, int count) {
    struct Tile {
        SDL_Rect src, dst;
    };
    std::vector<Tile> tiles(static_cast<size_t>(count));
    int placement[4] = {0, 0, 0, 0};
    long long area = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int i = 0; i < count; ++i) {
        const Quad& q = quads[i];
        const SDL_FPoint p[4] = {Place(q.corners[0], true), Place(q.corners[1], true),
                                 Place(q.corners[2], true), Place(q.corners[3], true)};
        int corner[4];
        if (!WholePixels(q.srcPx, tiles[i].src) || !Placement(p, corner)) return nullptr;
        if (i > 0 && std::memcmp(corner, placement, sizeof corner) != 0) return nullptr;
        std::memcpy(placement, corner, sizeof corner);
        SDL_Rect& d = tiles[i].dst;
        d = {static_cast<int>(p[corner[0]].x), static_cast<int>(p[corner[0]].y),
             static_cast<int>(p[corner[2]].x - p[corner[0]].x),
             static_cast<int>(p[corner[2]].y - p[corner[0]].y)};
        // Only tiles stretched both ways (a small screen): at their own size they cost little.
        const bool quarter = (corner[0] <= 1) != (corner[1] <= 1);  // the source's rows run down the screen
        const int sw = quarter ? tiles[i].src.h : tiles[i].src.w,
                  sh = quarter ? tiles[i].src.w : tiles[i].src.h;
        if (d.w == sw || d.h == sh) return nullptr;
        area += static_cast<long long>(d.w) * d.h;
        if (i == 0) x0 = d.x, y0 = d.y, x1 = d.x + d.w, y1 = d.y + d.h;
        x0 = std::min(x0, d.x), y0 = std::min(y0, d.y), x1 = std::max(x1, d.x + d.w),
        y1 = std::max(y1, d.y + d.h);
    }
    if (area != static_cast<long long>(x1 - x0) * (y1 - y0) || area > 128LL * 128 * count) return nullptr;
    // Covering the rectangle with their areas adding up to its own, they overlap nowhere only
    // when no two of them meet.
    for (size_t i = 0; i < tiles.size(); ++i)
        for (size_t j = i + 1; j < tiles.size(); ++j) {
            const SDL_Rect &a = tiles[i].dst, &b = tiles[j].dst;
            if (a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h) return nullptr;
        }
    // The picture holds what shows of them: the part inside the target (a copy clips there).
    SDL_Rect shown{std::max(x0, 0), std::max(y0, 0), 0, 0};
    shown.w = std::min(x1, m_w) - shown.x;
    shown.h = std::min(y1, m_h) - shown.y;
    if (shown.w <= 0 || shown.h <= 0) return nullptr;
    const size_t bytes = static_cast<size_t>(shown.w) * shown.h * 4;
    // At most two frames' worth of pixels and 4 MB (only small screens make these).
    const size_t budget = std::min(static_cast<size_t>(m_w) * static_cast<size_t>(m_h) * 8, MAX_BAKED_BYTES);
    if (m_bakedBytes + bytes > budget) return nullptr;
    // Where each tile's pixels come from: the picture's texture, or its region kept turned.
    const bool upright = placement[0] == 0 && placement[1] == 1 && placement[3] == 3;
    CachedTexture* entry = upright ? TextureFor(image) : nullptr;
    if (upright && !entry) return nullptr;
    std::vector<TurnedPicture*> turned(tiles.size(), nullptr);
    std::optional<bool> opaque;
    for (size_t i = 0; i < tiles.size(); ++i) {
        bool tileOpaque = upright && entry->opaque;
        if (!upright) {
            if (!(turned[i] = Turned(image, tiles[i].src, placement))) return nullptr;
            tileOpaque = turned[i]->entry.opaque;
        }
        if (opaque && *opaque != tileOpaque) return nullptr;
        opaque = tileOpaque;
    }
    SDL_Texture* tex =
        SDL_CreateTexture(m_calls.Renderer(), m_format, SDL_TEXTUREACCESS_STREAMING, shown.w, shown.h);
    void* to = nullptr;
    int toPitch = 0;
    if (!tex || SDL_LockTexture(tex, nullptr, &to, &toPitch) != 0) {
        if (tex) m_calls.DestroyTexture(tex);
        return nullptr;
    }
    // Each tile as its copy would draw it: its source stretched (by SDL's own stretch) to its
    // whole size, of which the part on the target shows.
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormatFrom(to, shown.w, shown.h, 32, toPitch, m_format);
    bool made = out != nullptr;
    for (size_t i = 0; i < tiles.size() && made; ++i) {
        const SDL_Rect& d = tiles[i].dst;
        SDL_Rect part;
        if (!SDL_IntersectRect(&d, &shown, &part)) continue;  // off the target: draws nothing
        SDL_Texture* from = upright ? entry->texture : turned[i]->entry.texture;
        const int fw = upright ? image.Width() : turned[i]->w, fh = upright ? image.Height() : turned[i]->h;
        const SDL_Rect src = upright ? tiles[i].src : SDL_Rect{0, 0, turned[i]->w, turned[i]->h};
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(from, nullptr, &pixels, &pitch) != 0) {
            made = false;
            break;
        }
        SDL_Surface* in = SDL_CreateRGBSurfaceWithFormatFrom(pixels, fw, fh, 32, pitch, m_format);
        const bool whole = part.w == d.w && part.h == d.h;
        SDL_Surface* stretched = whole ? nullptr : SDL_CreateRGBSurfaceWithFormat(0, d.w, d.h, 32, m_format);
        if (!in || (!whole && !stretched)) {
            made = false;
        } else if (whole) {
            SDL_Rect at{d.x - shown.x, d.y - shown.y, d.w, d.h};
            made = SDL_SoftStretchLinear(in, &src, out, &at) == 0;
        } else if ((made = SDL_SoftStretchLinear(in, &src, stretched, nullptr) == 0)) {
            for (int y = 0; y < part.h; ++y)
                std::memcpy(static_cast<uint8_t*>(to) + static_cast<size_t>(part.y - shown.y + y) * toPitch +
                                static_cast<size_t>(part.x - shown.x) * 4,
                            static_cast<const uint8_t*>(stretched->pixels) +
                                static_cast<size_t>(part.y - d.y + y) * stretched->pitch +
                                static_cast<size_t>(part.x - d.x) * 4,
                            static_cast<size_t>(part.w) * 4);
        }
        if (stretched) SDL_FreeSurface(stretched);
        if (in) SDL_FreeSurface(in);
        SDL_UnlockTexture(from);
    }
    if (out) SDL_FreeSurface(out);
    SDL_UnlockTexture(tex);
    if (!made) {
        m_calls.DestroyTexture(tex);
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    CachedTexture& owner = EntryFor(image);
    auto baked = std::make_unique<BakedTiles>();
    baked->quads.assign(quads, quads + count);
    baked->rect = shown;
    baked->texture = tex;
    baked->opaque = *opaque;
    baked->bytes = bytes;
    baked->lastUsed = m_frame;
    m_bakedBytes += bytes;
    owner.baked.push_back(std::move(baked));
    return owner.baked.back().get();
}

// Runs of tiles ask for the same scaled copy again and again.
ScaledPicture* TextureCache::ScaledFor(CachedTexture& entry, int pictureW, int pictureH, const SDL_Rect& src,
                                       int w, int h) {
    LastScaled& last = m_lastScaled;
    if (last.frame != m_frame || last.entry != &entry || last.w != w || last.h != h || last.src.x != src.x ||
        last.src.y != src.y || last.src.w != src.w || last.src.h != src.h)
        last = {m_frame, &entry, src, w, h, PreScaled(entry, pictureW, pictureH, src, w, h)};
    return last.scaled;
}

// The source region `src` of `image` stretched to w x h by SDL's own linear stretch, as SDL's
// scaled copy stretches it; made the second time it is asked for within two frames running (a
// sprite whose size changes every frame is not worth it) and kept while it is drawn.
ScaledPicture* TextureCache::PreScaled(CachedTexture& entry, int pictureW, int pictureH, const SDL_Rect& src,
                                       int w, int h) {
    if (!m_keepScaled || !KeepsPictures(m_format)) return nullptr;
    auto same = [&](const SDL_Rect& r) {
        return r.x == src.x && r.y == src.y && r.w == src.w && r.h == src.h;
    };
    if (ScaledPicture* last = entry.lastScaled; last && last->w == w && last->h == h && same(last->src)) {
        last->lastUsed = m_frame;
        return last;
    }
    for (const auto& kept : entry.scaled)
        if (kept->w == w && kept->h == h && same(kept->src)) {
            kept->lastUsed = m_frame;
            entry.lastScaled = kept.get();
            return kept.get();
        }
    auto ask = std::find_if(entry.asked.begin(), entry.asked.end(), [&](const CachedTexture::ScaleAsk& a) {
        return a.w == w && a.h == h && same(a.src);
    });
    if (ask == entry.asked.end()) {
        entry.asked.push_back({src, w, h, m_frame});
        return nullptr;
    }
    if (ask->frame < m_frame - 1) {
        ask->frame = m_frame;
        return nullptr;
    }
    entry.asked.erase(ask);
    const size_t bytes = static_cast<size_t>(w) * h * 4;
    // Three quarters of a frame's worth of pixels (between 2 and 32 MB), no one picture over 4 MB:
    // the copies a frame of play draws scaled fit at every size up to 1440x3120 (about 9.6 MB
    // there). Without the fast paths, a quarter (between 2 and 16 MB), as before.
    const size_t frameBytes = static_cast<size_t>(m_w) * static_cast<size_t>(m_h) * 4;
    const size_t budget = m_fastPaths
                              ? std::clamp(frameBytes / 4 * 3, MIN_SCALED_BYTES, MAX_FAST_SCALED_BYTES)
                              : std::clamp(frameBytes / 4, MIN_SCALED_BYTES, MAX_SCALED_BYTES);
    if (bytes > MAX_SCALED_PICTURE_BYTES || m_scaledBytes + bytes > budget) return nullptr;
    if (src.x < 0 || src.y < 0 || src.x + src.w > pictureW || src.y + src.h > pictureH) return nullptr;
    // The texture's own pixels (the picture as uploaded) stretched straight into the new texture's.
    SDL_Texture* tex = nullptr;
    void* from = nullptr;
    int fromPitch = 0;
    if (entry.texture && SDL_LockTexture(entry.texture, nullptr, &from, &fromPitch) == 0) {
        SDL_Surface* whole =
            SDL_CreateRGBSurfaceWithFormatFrom(from, pictureW, pictureH, 32, fromPitch, m_format);
        tex = whole ? SDL_CreateTexture(m_calls.Renderer(), m_format, SDL_TEXTUREACCESS_STREAMING, w, h)
                    : nullptr;
        void* to = nullptr;
        int toPitch = 0;
        bool made = false;
        if (tex && SDL_LockTexture(tex, nullptr, &to, &toPitch) == 0) {
            if (SDL_Surface* out = SDL_CreateRGBSurfaceWithFormatFrom(to, w, h, 32, toPitch, m_format)) {
                made = SDL_SoftStretchLinear(whole, &src, out, nullptr) == 0;
                SDL_FreeSurface(out);
            }
            SDL_UnlockTexture(tex);
        }
        if (tex && !made) {
            m_calls.DestroyTexture(tex);
            tex = nullptr;
        }
        if (whole) SDL_FreeSurface(whole);
        SDL_UnlockTexture(entry.texture);
    }
    if (!tex) return nullptr;
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    auto kept = std::make_unique<ScaledPicture>();
    kept->src = src;
    kept->w = w;
    kept->h = h;
    kept->texture = tex;
    kept->bytes = bytes;
    kept->lastUsed = m_frame;
    m_scaledBytes += bytes;
    entry.scaled.push_back(std::move(kept));
    return entry.scaled.back().get();
}

void TextureCache::ForgetKept(CachedTexture& entry) {
    m_lastScaled = {};
    for (const auto& turned : entry.turned) {
        ForgetKept(turned->entry);
        m_calls.DestroyTexture(turned->entry.texture);
    }
    entry.turned.clear();
    for (const auto& kept : entry.scaled) {
        ForgetFaded(kept->faded);
        m_calls.DestroyTexture(kept->texture);
        m_scaledBytes -= kept->bytes;
    }
    ForgetFaded(entry.faded);
    entry.scaled.clear();
    entry.lastScaled = nullptr;
    entry.asked.clear();
    for (const auto& b : entry.baked) {
        m_calls.DestroyTexture(b->texture);
        m_bakedBytes -= b->bytes;
    }
    entry.baked.clear();
    entry.bakeAsked.clear();
}

size_t TextureCache::TurnedCount() const {
    size_t n = 0;
    for (const auto& [id, entry] : m_textures) n += entry.turned.size();
    return n;
}

size_t TextureCache::BakedCount() const {
    size_t n = 0;
    for (const auto& [id, entry] : m_textures) n += entry.baked.size();
    return n;
}

size_t TextureCache::TextureBytes() const {
    size_t n = 0;
    for (const auto& [id, entry] : m_textures)
        if (entry.texture) n += entry.bytes;
    return n;
}

size_t TextureCache::FadedCount() const {
    size_t n = 0;
    auto add = [&n](const CachedTexture& e) {
        n += e.faded.kept.size();
        for (const auto& kept : e.scaled) n += kept->faded.kept.size();
    };
    for (const auto& [id, entry] : m_textures) {
        add(entry);
        for (const auto& turned : entry.turned) add(turned->entry);
    }
    return n;
}

size_t TextureCache::PreScaledCount() const {
    size_t n = 0;
    for (const auto& [id, entry] : m_textures) {
        n += entry.scaled.size();
        for (const auto& turned : entry.turned) n += turned->entry.scaled.size();
    }
    return n;
}

// The source region `src` of `image` as it shows on screen, turned and mirrored so that source
// corner sourceAt[k] is at its corner k (see Placement); made once and kept while it is drawn.
// Pixel for pixel: each of its pixels is one source pixel, so it is as sharp as the source.
TurnedPicture* TextureCache::Turned(const Image& image, const SDL_Rect& src, const int sourceAt[4]) {
    if (!KeepsPictures(m_format)) return nullptr;
    if (src.x < 0 || src.y < 0 || src.x + src.w > image.Width() || src.y + src.h > image.Height())
        return nullptr;
    CachedTexture& source = UsedEntryFor(image);
    const int placement = sourceAt[0] * 16 + sourceAt[1] * 4 + sourceAt[3];
    for (const auto& t : source.turned)
        if (t->placement == placement && t->src.x == src.x && t->src.y == src.y && t->src.w == src.w &&
            t->src.h == src.h) {
            t->lastUsed = m_frame;
            return t.get();
        }
    // The source's corners in its pixels (y down). The turned picture's top-left is the corner at
    // screen corner 0; its rows run towards the one at corner 1, its columns towards corner 3.
    const int cx[4] = {0, src.w, src.w, 0}, cy[4] = {0, 0, src.h, src.h};
    const int a = sourceAt[0], b = sourceAt[1], d = sourceAt[3];
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    const int ux = sign(cx[b] - cx[a]), uy = sign(cy[b] - cy[a]);
    const int vx = sign(cx[d] - cx[a]), vy = sign(cy[d] - cy[a]);
    const int w = std::abs(cx[b] - cx[a]) + std::abs(cy[b] - cy[a]);
    const int h = std::abs(cx[d] - cx[a]) + std::abs(cy[d] - cy[a]);
    // Pixel (tx, ty) has its centre at corner a + (tx + 1/2) u + (ty + 1/2) v, inside the source
    // pixel at corner a + tx u + ty v, less one where that steps backwards.
    auto along = [](int corner, int u, int t, int v, int s) {
        return corner + u * t + v * s - (u < 0 || v < 0 ? 1 : 0);
    };
    std::vector<uint8_t>& rgba = m_uploadScratch;
    rgba.resize(static_cast<size_t>(w) * h * 4);
    const bool resident = image.Resident();
    const uint8_t* in = image.Data();
    const size_t pitch = static_cast<size_t>(image.Width()) * 4;
    uint8_t alpha = 255;
    for (int ty = 0; ty < h; ++ty)
        for (int tx = 0; tx < w; ++tx) {
            const int sx = src.x + along(cx[a], ux, tx, vx, ty);
            const int sy = src.y + along(cy[a], uy, tx, vy, ty);
            uint8_t* px = rgba.data() + (static_cast<size_t>(ty) * w + tx) * 4;
            std::memcpy(px, in + sy * pitch + static_cast<size_t>(sx) * 4, 4);
            alpha &= px[3];
        }
    // A picture a texture holds lets its pixels go again: they were decoded for this alone.
    if (!resident) image.ReleasePixels();
    // Into a texture of its own, converted as an upload converts (and readable back, for a log
    // and for scaled copies of it).
    SDL_Texture* tex = SDL_CreateTexture(m_calls.Renderer(), m_format, SDL_TEXTUREACCESS_STREAMING, w, h);
    void* to = nullptr;
    int toPitch = 0;
    if (!tex || SDL_LockTexture(tex, nullptr, &to, &toPitch) != 0) {
        if (tex) m_calls.DestroyTexture(tex);
        return nullptr;
    }
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4, m_format, to, toPitch);
    SDL_UnlockTexture(tex);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    auto turned = std::make_unique<TurnedPicture>();
    turned->src = src;
    turned->placement = placement;
    turned->w = w;
    turned->h = h;
    turned->entry.texture = tex;
    turned->entry.uploaded = true;
    turned->entry.opaque = alpha == 255;
    turned->lastUsed = m_frame;
    source.turned.push_back(std::move(turned));
    return source.turned.back().get();
}

void TextureCache::PruneScaled(CachedTexture& e) {
    e.lastScaled = nullptr;
    std::erase_if(e.scaled, [this](const std::unique_ptr<ScaledPicture>& kept) {
        if (m_frame - kept->lastUsed <= SCALED_KEEP_FRAMES) {
            PruneFaded(kept->faded);
            return false;
        }
        ForgetFaded(kept->faded);
        m_calls.DestroyTexture(kept->texture);
        m_scaledBytes -= kept->bytes;
        return true;
    });
    std::erase_if(e.asked, [this](const CachedTexture::ScaleAsk& a) { return a.frame < m_frame - 1; });
    std::erase_if(e.baked, [this](const std::unique_ptr<BakedTiles>& b) {
        if (m_frame - b->lastUsed <= SCALED_KEEP_FRAMES) return false;
        m_calls.DestroyTexture(b->texture);
        m_bakedBytes -= b->bytes;
        return true;
    });
    std::erase_if(e.bakeAsked, [this](const CachedTexture::BakeAsk& a) { return a.frame < m_frame - 1; });
    PruneFaded(e.faded);
}

void TextureCache::ForgetFaded(FadedCopies& copies) {
    for (const auto& f : copies.kept) {
        m_calls.DestroyTexture(f->texture);
        m_fadedBytes -= f->bytes;
    }
    copies.kept.clear();
    copies.asked.clear();
}

void TextureCache::PruneFaded(FadedCopies& copies) {
    std::erase_if(copies.kept, [this](const std::unique_ptr<FadedPicture>& f) {
        if (m_frame - f->lastUsed <= SCALED_KEEP_FRAMES) return false;
        m_calls.DestroyTexture(f->texture);
        m_fadedBytes -= f->bytes;
        return true;
    });
    std::erase_if(copies.asked, [this](const FadedCopies::Ask& a) { return a.frame < m_frame - 1; });
}

namespace {

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool SameColor(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

FadedPicture* TextureCache::FadedFor(FadedCopies& copies, SDL_Texture* from, const SDL_Rect& src,
                                     SDL_Color tint, bool opaque) {
    if (!m_fastPaths || !m_fadedCopies || !m_software || !KeepsPictures(m_format)) return nullptr;
    for (const auto& f : copies.kept)
        if (SameColor(f->tint, tint) && SameRect(f->src, src)) {
            f->lastUsed = m_frame;
            return f.get();
        }
    auto ask = std::find_if(copies.asked.begin(), copies.asked.end(), [&](const FadedCopies::Ask& a) {
        return SameColor(a.tint, tint) && SameRect(a.src, src);
    });
    if (ask == copies.asked.end()) {
        copies.asked.push_back({src, tint, m_frame});
        return nullptr;
    }
    // Asked in the frame before: the tint held from one frame to the next (a picture drawn twice
    // in one frame, as shadow tiles are, says nothing about a fade).
    if (ask->frame != m_frame - 1) {
        ask->frame = m_frame;
        return nullptr;
    }
    copies.asked.erase(ask);
    int fw = 0, fh = 0;
    SDL_QueryTexture(from, nullptr, nullptr, &fw, &fh);
    if (src.x < 0 || src.y < 0 || src.w <= 0 || src.h <= 0 || src.x + src.w > fw || src.y + src.h > fh)
        return nullptr;
    const size_t bytes = static_cast<size_t>(src.w) * src.h * 4;
    // A quarter of a frame's worth of pixels (between 2 and 16 MB): a frame's faded pictures are
    // few (the same shadow tile again and again).
    const size_t budget =
        std::clamp(static_cast<size_t>(m_w) * static_cast<size_t>(m_h), MIN_SCALED_BYTES, MAX_SCALED_BYTES);
    if (m_fadedBytes + bytes > budget) return nullptr;
    SDL_Texture* tex =
        SDL_CreateTexture(m_calls.Renderer(), m_format, SDL_TEXTUREACCESS_STREAMING, src.w, src.h);
    void* in = nullptr;
    void* out = nullptr;
    int inPitch = 0, outPitch = 0;
    if (!tex || SDL_LockTexture(from, nullptr, &in, &inPitch) != 0) {
        if (tex) m_calls.DestroyTexture(tex);
        return nullptr;
    }
    if (SDL_LockTexture(tex, nullptr, &out, &outPitch) != 0) {
        SDL_UnlockTexture(from);
        m_calls.DestroyTexture(tex);
        return nullptr;
    }
    // Alpha is the top byte in both formats kept pictures have; red is at bit 16 in ARGB8888 and
    // at bit 0 in ABGR8888. Each channel as SDL's modulation scales it: c * m / 255.
    const int redShift = m_format == SDL_PIXELFORMAT_ARGB8888 ? 16 : 0, blueShift = 16 - redShift;
    const uint32_t mr = tint.r, mg = tint.g, mb = tint.b, ma = tint.a;
    for (int y = 0; y < src.h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(in) +
                                                            static_cast<size_t>(src.y + y) * inPitch) +
                          src.x;
        auto* to =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out) + static_cast<size_t>(y) * outPitch);
        for (int x = 0; x < src.w; ++x) {
            const uint32_t p = row[x];
            const uint32_t r = ((p >> redShift) & 0xff) * mr / 255, g = ((p >> 8) & 0xff) * mg / 255,
                           b = ((p >> blueShift) & 0xff) * mb / 255, a = (p >> 24) * ma / 255;
            to[x] = a << 24 | r << redShift | g << 8 | b << blueShift;
        }
    }
    SDL_UnlockTexture(tex);
    SDL_UnlockTexture(from);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    auto faded = std::make_unique<FadedPicture>();
    faded->src = src;
    faded->tint = tint;
    faded->w = src.w;
    faded->h = src.h;
    faded->texture = tex;
    faded->opaque = opaque && tint.a == 255;
    faded->bytes = bytes;
    faded->lastUsed = m_frame;
    m_fadedBytes += bytes;
    copies.kept.push_back(std::move(faded));
    return copies.kept.back().get();
}

void TextureCache::Collect() {
    m_lastScaled = {};
    // Every few frames: textures of pictures gone wait a moment longer, for a sweep that is
    // not paid every frame.
    if (m_frame % COLLECT_EVERY_FRAMES != 0) return;
    bool letGo = false;
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        CachedTexture& e = it->second;
        const bool dead = e.tracked ? e.owner.expired() : m_frame - e.lastUsed > UNTRACKED_KEEP_FRAMES;
        if (dead) {
            ForgetKept(e);
            if (e.texture) m_calls.DestroyTexture(e.texture);
            it = m_textures.erase(it);
            letGo = true;
            continue;
        }
        // A large texture not drawn for a while goes (a screen's background once the screen is
        // left); its picture is uploaded again if it shows again.
        if (e.texture && e.bytes >= IDLE_TEXTURE_BYTES && m_frame - e.lastUsed > IDLE_TEXTURE_FRAMES) {
            ForgetKept(e);
            m_calls.DestroyTexture(e.texture);
            e.texture = nullptr;
            e.uploaded = false;
        }
        // Kept pictures no longer drawn, and scaled copies no longer asked for, go too.
        std::erase_if(e.turned, [this](const std::unique_ptr<TurnedPicture>& t) {
            if (m_frame - t->lastUsed <= TURNED_KEEP_FRAMES) {
                PruneScaled(t->entry);
                return false;
            }
            ForgetKept(t->entry);
            m_calls.DestroyTexture(t->entry.texture);
            return true;
        });
        PruneScaled(e);
        ++it;
    }
    if (letGo) ++m_hintStamp;  // the pictures' hints may point at entries let go
}

}  // namespace engine
