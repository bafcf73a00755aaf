#include "engine/render/SdlRenderer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/core/Log.h"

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

const int QUAD_INDICES[6] = {0, 1, 2, 0, 2, 3};

// SDL's software renderer turns triangle pairs that form an upright rectangle into a rectangle
// copy at whole pixels, cutting the float corners: two quads sharing an edge at 49.99998 then
// leave a one-pixel seam between them. Corners snapped to whole pixels first meet exactly.
// std::nearbyint (halves to even), without a library call for the coordinates of a screen: below
// 2^22, adding and taking away 1.5 * 2^23 leaves the nearest whole number, halves to even, in the
// default rounding mode; the sign of a zero is kept as nearbyint keeps it.
float NearestWhole(float v) {
    constexpr float SHIFT = 12582912.0f;  // 1.5 * 2^23
    if (!(std::fabs(v) < 4194304.0f)) return std::nearbyint(v);
    const float r = (v + SHIFT) - SHIFT;
    return r == 0.0f ? std::copysign(0.0f, v) : r;
}

SDL_FPoint Place(Vec2 p, bool snap) {
    if (!snap) return {p.x, p.y};
    return {NearestWhole(p.x), NearestWhole(p.y)};
}

// Color::ToByte, with the common full and empty channels taken at once.
uint8_t ChannelByte(float v) {
    if (v == 1.0f) return 255;
    if (v == 0.0f) return 0;
    return Color::ToByte(v);
}

SDL_Color ToSdl(const Color& c) {
    return {ChannelByte(c.r), ChannelByte(c.g), ChannelByte(c.b), ChannelByte(c.a)};
}

// The kept pictures (turned, scaled, baked) are made by SDL's own stretch and blits on surfaces of
// the texture format: any 32-bit format with an alpha byte.
bool KeepsPictures(Uint32 format) {
    return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_ABGR8888;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface, bool software)
    : m_renderer(renderer), m_surface(surface), m_software(software) {
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(m_renderer, &info) == 0) {
        bool argb = false;
        for (Uint32 i = 0; i < info.num_texture_formats; ++i)
            argb = argb || info.texture_formats[i] == SDL_PIXELFORMAT_ARGB8888;
        // The software renderer has fast blending paths for ARGB8888 onto an ARGB8888 target.
        m_textureFormat =
            argb || info.num_texture_formats == 0 ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA32;
    }
    // SDL's fast blend needs the texture's colour channels where the target has them. A target
    // that keeps red in the low byte (the browser's 2D canvas) gets textures that do too;
    // otherwise every pixel drawn went through SDL's general converting blend.
    if (m_software) {
        SDL_Window* window = m_surface ? nullptr : SDL_RenderGetWindow(m_renderer);
        const SDL_Surface* target = m_surface ? m_surface : window ? SDL_GetWindowSurface(window) : nullptr;
        if (target && target->format->BytesPerPixel == 4 && target->format->Rmask == 0x000000ff &&
            target->format->Bmask == 0x00ff0000)
            m_textureFormat = SDL_PIXELFORMAT_ABGR8888;
    }
    static std::atomic<uint32_t> renderers{0};
    m_hintStamp = uint64_t{++renderers} << 32;
    m_vertexScratch.reserve(256);
    UpdateSize();
}

SdlRenderer::~SdlRenderer() {
    DropTextures();
    SDL_DestroyRenderer(m_renderer);
    FreeTarget(m_surface);
}

SDL_Surface* SdlRenderer::MakeTarget(int w, int h, Uint32 format) {
    // SDL clears a surface it makes by writing every byte, which touches all its pages (8 MB at
    // 1080x1920) though a headless run that never draws never looks at them. Pages from calloc
    // come cleared from the system when they are first touched. The rows start on a 64-byte
    // boundary, as SDL's own surfaces do: its blitters are slower on less aligned rows.
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
        SDL_SetError("no target of %dx%d", w, h);
        return nullptr;
    }
    constexpr size_t ALIGN = 64;
    const int pitch = w * 4;
    void* block = SDL_calloc(1, static_cast<size_t>(h) * static_cast<size_t>(pitch) + ALIGN);
    if (!block) {
        SDL_OutOfMemory();
        return nullptr;
    }
    const auto at = (reinterpret_cast<uintptr_t>(block) + ALIGN - 1) & ~uintptr_t{ALIGN - 1};
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(reinterpret_cast<void*>(at), w, h, 32, pitch, format);
    if (!surface) {
        SDL_free(block);
        return nullptr;
    }
    // The block goes with the surface (FreeTarget); SDL leaves pixels it did not make alone.
    surface->userdata = block;
    return surface;
}

void SdlRenderer::FreeTarget(SDL_Surface* surface) {
    if (!surface) return;
    void* block = surface->userdata;
    SDL_FreeSurface(surface);
    SDL_free(block);
}

void SdlRenderer::UpdateSize() {
    if (m_surface) {
        m_w = m_surface->w;
        m_h = m_surface->h;
        return;
    }
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(m_renderer, &w, &h) == 0) {
        // A screen of more pixels than the target: SDL scales every draw (and the clip) down.
        const bool scaled =
            m_screenW > 0 && m_screenH > 0 && w > 0 && h > 0 && (m_screenW != w || m_screenH != h);
        m_w = scaled ? m_screenW : w;
        m_h = scaled ? m_screenH : h;
        SDL_RenderSetScale(m_renderer, scaled ? static_cast<float>(w) / static_cast<float>(m_screenW) : 1.0f,
                           scaled ? static_cast<float>(h) / static_cast<float>(m_screenH) : 1.0f);
    }
}

void SdlRenderer::DropTextures() {
    for (auto& [id, entry] : m_textures) {
        ForgetKept(entry);
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    }
    m_textures.clear();
    ++m_hintStamp;  // the pictures' hints point at entries let go
}

bool SdlRenderer::Resize(int w, int h) {
    if (!m_surface) {
        UpdateSize();
        return true;
    }
    if (w == m_w && h == m_h) return true;
    SDL_Surface* surface = w > 0 && h > 0 ? MakeTarget(w, h, m_surface->format->format) : nullptr;
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        Logf("cannot make the off-screen surface {}x{}: {}", w, h, SDL_GetError());
        FreeTarget(surface);
        return false;
    }
    // Textures belong to the renderer that made them: they are uploaded again on first use.
    DropTextures();
    SDL_DestroyRenderer(m_renderer);
    FreeTarget(m_surface);
    m_renderer = renderer;
    m_surface = surface;
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    UpdateSize();
    return true;
}

void SdlRenderer::BeginFrame(Color clear) {
    ++m_frame;
    UpdateSize();
    m_clipped = false;
    SetClipRect(nullptr);
    SetDrawBlend(SDL_BLENDMODE_NONE);
    SetDrawColor(ToSdl(clear));
    Clear();
    SetDrawBlend(SDL_BLENDMODE_BLEND);
}

void SdlRenderer::SetClipRect(const SDL_Rect* rect) {
    SDL_RenderSetClipRect(m_renderer, rect);
    if (m_log)
        m_log->calls.push_back({.op = SdlCall::Op::SetClip, .rect = rect ? *rect : SDL_Rect{0, 0, -1, -1}});
}

void SdlRenderer::SetDrawBlend(SDL_BlendMode mode) {
    SDL_SetRenderDrawBlendMode(m_renderer, mode);
    if (m_log) m_log->calls.push_back({.op = SdlCall::Op::DrawBlend, .blend = mode});
}

void SdlRenderer::SetDrawColor(SDL_Color c) {
    SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
    if (m_log) m_log->calls.push_back({.op = SdlCall::Op::DrawColor, .color = c});
}

void SdlRenderer::Clear() {
    SDL_RenderClear(m_renderer);
    if (m_log) m_log->calls.push_back({.op = SdlCall::Op::Clear});
}

void SdlRenderer::SetTextureBlend(SDL_Texture* tex, SDL_BlendMode mode) {
    SDL_SetTextureBlendMode(tex, mode);
    if (m_log) m_log->calls.push_back({.op = SdlCall::Op::TextureBlend, .texture = tex, .blend = mode});
}

void SdlRenderer::SetTextureColor(SDL_Texture* tex, Uint8 r, Uint8 g, Uint8 b) {
    SDL_SetTextureColorMod(tex, r, g, b);
    if (m_log)
        m_log->calls.push_back({.op = SdlCall::Op::TextureColor, .texture = tex, .color = {r, g, b, 255}});
}

void SdlRenderer::SetTextureAlpha(SDL_Texture* tex, Uint8 a) {
    SDL_SetTextureAlphaMod(tex, a);
    if (m_log)
        m_log->calls.push_back(
            {.op = SdlCall::Op::TextureAlpha, .texture = tex, .color = {255, 255, 255, a}});
}

int SdlRenderer::Copy(SDL_Texture* tex, const SDL_Rect& src, const SDL_Rect& dst) {
    const int rc = SDL_RenderCopy(m_renderer, tex, &src, &dst);
    if (m_log) m_log->calls.push_back({.op = SdlCall::Op::Copy, .texture = tex, .src = src, .rect = dst});
    return rc;
}

void SdlRenderer::Geometry(SDL_Texture* tex, const SDL_Vertex* v, int count, const int* indices,
                           int indexCount) {
    SDL_RenderGeometry(m_renderer, tex, v, count, indices, indexCount);
    if (!m_log) return;
    SdlCall call{.op = SdlCall::Op::Geometry, .texture = tex};
    call.firstVertex = static_cast<uint32_t>(m_log->vertices.size());
    call.vertexCount = static_cast<uint32_t>(count);
    call.firstIndex = static_cast<uint32_t>(m_log->indices.size());
    call.indexCount = static_cast<uint32_t>(indices ? indexCount : 0);
    m_log->vertices.insert(m_log->vertices.end(), v, v + count);
    if (indices) m_log->indices.insert(m_log->indices.end(), indices, indices + indexCount);
    m_log->calls.push_back(call);
}

void SdlRenderer::Flush() {
    SDL_RenderFlush(m_renderer);
    if (m_log) m_log->calls.push_back({.op = SdlCall::Op::Flush});
}

void SdlRenderer::NoteTexture(SDL_Texture* tex, const Image& image) {
    if (!m_log) return;
    for (const SdlCallLog::Texture& t : m_log->textures)
        if (t.texture == tex) return;
    SdlCallLog::Texture t{tex, &image, SDL_BLENDMODE_NONE, SDL_ScaleModeLinear, {255, 255, 255, 255}};
    SDL_GetTextureBlendMode(tex, &t.blend);
    SDL_GetTextureScaleMode(tex, &t.scale);
    SDL_GetTextureColorMod(tex, &t.mod.r, &t.mod.g, &t.mod.b);
    SDL_GetTextureAlphaMod(tex, &t.mod.a);
    m_log->textures.push_back(t);
}

bool SdlRenderer::Upload(CachedTexture& entry, const Image& image) {
    const int w = image.Width(), h = image.Height();
    if (!entry.texture) {
        // Streaming, for the software renderer (whose textures are surfaces either way): its pixels
        // can then be read back, to keep scaled copies of them (see PreScaled).
        entry.texture =
            SDL_CreateTexture(m_renderer, m_textureFormat,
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
    if (m_textureFormat == SDL_PIXELFORMAT_RGBA32) {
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
                              m_textureFormat, m_uploadScratch.data(), pitch);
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

SdlRenderer::CachedTexture& SdlRenderer::EntryFor(const Image& image) {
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

SdlRenderer::CachedTexture& SdlRenderer::UsedEntryFor(const Image& image) {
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

SdlRenderer::CachedTexture* SdlRenderer::TextureFor(const Image& image) {
    CachedTexture& entry = UsedEntryFor(image);
    if (entry.uploaded) {
        if (!entry.texture) return nullptr;  // failed for this version: no retry (nor log line) every frame
        NoteTexture(entry.texture, image);
        return &entry;
    }
    entry.uploaded = true;
    if (image.Width() <= 0 || image.Height() <= 0 || !Upload(entry, image)) {
        if (entry.texture) SDL_DestroyTexture(entry.texture);
        entry.texture = nullptr;
        return nullptr;
    }
    NoteTexture(entry.texture, image);
    return &entry;
}

// Triangles are drawn with the texture unmodulated, as they always were; SDL may change its
// modulation while it draws them (a quad it finds upright it copies with the vertices' colour).
void SdlRenderer::BeforeGeometry(CachedTexture& entry) {
    if (entry.mods.known && entry.mods.color.r == 255 && entry.mods.color.g == 255 &&
        entry.mods.color.b == 255 && entry.mods.color.a == 255) {
        entry.mods.known = false;
        return;
    }
    if (entry.mods.known) {
        SetTextureColor(entry.texture, 255, 255, 255);
        SetTextureAlpha(entry.texture, 255);
    }
    entry.mods.known = false;
}

void SdlRenderer::UseBlend(CachedTexture& entry, bool fullAlpha) {
    const SDL_BlendMode mode = entry.opaque && fullAlpha ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (mode == entry.blend) return;
    SetTextureBlend(entry.texture, mode);
    entry.blend = mode;
}

void SdlRenderer::DrawQuad(const Image* image, const Rect& srcPx, const Vec2 corners[4], Color tint) {
    const SDL_Color c = ToSdl(tint);
    const SDL_FPoint p[4] = {Place(corners[0], m_software), Place(corners[1], m_software),
                             Place(corners[2], m_software), Place(corners[3], m_software)};
    CachedTexture* entry = nullptr;
    if (image && m_software && CopyQuad(*image, entry, srcPx, p, c)) return;
    DrawTrianglePair(image, srcPx, p, c);
}

void SdlRenderer::DrawQuads(const Image* image, const Quad* quads, int count, Color tint) {
    const SDL_Color c = ToSdl(tint);
    if (image && m_software && count > 1)
        if (BakedTiles* baked = Baked(*image, quads, count)) {
            NoteOwnTexture(baked->texture, baked->image);
            const SDL_BlendMode mode = baked->opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
            if (baked->blend != mode) {
                SetTextureBlend(baked->texture, mode);
                baked->blend = mode;
            }
            SetMods(baked->texture, baked->mods, c);
            Copy(baked->texture, SDL_Rect{0, 0, baked->rect.w, baked->rect.h}, baked->rect);
            return;
        }
    CachedTexture* entry = nullptr;
    for (int i = 0; i < count; ++i) {
        const Quad& q = quads[i];
        const SDL_FPoint p[4] = {Place(q.corners[0], m_software), Place(q.corners[1], m_software),
                                 Place(q.corners[2], m_software), Place(q.corners[3], m_software)};
        if (image && m_software && CopyQuad(*image, entry, q.srcPx, p, c)) continue;
        DrawTrianglePair(image, q.srcPx, p, c);
    }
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
SdlRenderer::BakedTiles* SdlRenderer::Baked(const Image& image, const Quad* quads, int count) {
    if (!m_keepScaled || m_clipped || !KeepsPictures(m_textureFormat)) return nullptr;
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
                            [&](const BakeAsk& a) { return same(a.quads); });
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

SdlRenderer::BakedTiles* SdlRenderer::Bake(const Image& image, const Quad* quads, int count) {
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
        SDL_CreateTexture(m_renderer, m_textureFormat, SDL_TEXTUREACCESS_STREAMING, shown.w, shown.h);
    void* to = nullptr;
    int toPitch = 0;
    if (!tex || SDL_LockTexture(tex, nullptr, &to, &toPitch) != 0) {
        if (tex) SDL_DestroyTexture(tex);
        return nullptr;
    }
    // Each tile as its copy would draw it: its source stretched (by SDL's own stretch) to its
    // whole size, of which the part on the target shows.
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormatFrom(to, shown.w, shown.h, 32, toPitch, m_textureFormat);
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
        SDL_Surface* in = SDL_CreateRGBSurfaceWithFormatFrom(pixels, fw, fh, 32, pitch, m_textureFormat);
        const bool whole = part.w == d.w && part.h == d.h;
        SDL_Surface* stretched =
            whole ? nullptr : SDL_CreateRGBSurfaceWithFormat(0, d.w, d.h, 32, m_textureFormat);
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
        SDL_DestroyTexture(tex);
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

bool SdlRenderer::CopyQuad(const Image& image, CachedTexture*& entry, const Rect& srcPx,
                           const SDL_FPoint p[4], SDL_Color c) {
    SDL_Rect src;
    int corner[4];
    if (!WholePixels(srcPx, src) || !Placement(p, corner)) return false;
    const SDL_Rect dst{static_cast<int>(p[corner[0]].x), static_cast<int>(p[corner[0]].y),
                       static_cast<int>(p[corner[2]].x - p[corner[0]].x),
                       static_cast<int>(p[corner[2]].y - p[corner[0]].y)};
    if (corner[0] == 0 && corner[1] == 1 && corner[3] == 3) {
        // Upright and unmirrored (the common case: sprites, tiles, text) with a whole-pixel
        // source: a blit instead of two triangles, which cost about half again as much; the
        // corners are snapped to whole pixels already, so the picture is the same.
        if (!entry) entry = TextureFor(image);
        return entry && CopyRect(*entry, image.Width(), image.Height(), src, dst, c);
    }
    // Turned a quarter or a half, or mirrored: drawn upright from a copy of its source turned
    // once, as the software renderer would rasterise it as two triangles every frame.
    TurnedPicture* turned = Turned(image, src, corner);
    if (!turned) return false;
    NoteOwnTexture(turned->entry.texture, turned->image);
    return CopyRect(turned->entry, turned->w, turned->h, SDL_Rect{0, 0, turned->w, turned->h}, dst, c);
}

void SdlRenderer::DrawTrianglePair(const Image* image, const Rect& srcPx, const SDL_FPoint p[4],
                                   SDL_Color c) {
    SDL_Texture* tex = nullptr;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    CachedTexture* entry = nullptr;
    if (image) {
        entry = TextureFor(*image);
        if (!entry) return;
        tex = entry->texture;
        const float iw = static_cast<float>(image->Width()), ih = static_cast<float>(image->Height());
        u0 = srcPx.x / iw;
        v0 = srcPx.y / ih;
        u1 = (srcPx.x + srcPx.w) / iw;
        v1 = (srcPx.y + srcPx.h) / ih;
        UseBlend(*entry, c.a == 255);
        BeforeGeometry(*entry);
    }
    const SDL_Vertex v[4] = {
        {p[0], c, {u0, v0}}, {p[1], c, {u1, v0}}, {p[2], c, {u1, v1}}, {p[3], c, {u0, v1}}};
    Geometry(tex, v, 4, QUAD_INDICES, 6);
}

bool SdlRenderer::WholePixels(const Rect& r, SDL_Rect& out) {
    out = {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w), static_cast<int>(r.h)};
    return static_cast<float>(out.x) == r.x && static_cast<float>(out.y) == r.y &&
           static_cast<float>(out.w) == r.w && static_cast<float>(out.h) == r.h && out.w > 0 && out.h > 0;
}

// For a quad whose corners `p` (the source's top-left, top-right, bottom-right, bottom-left) make
// an upright rectangle on screen, the source corner at each corner of that rectangle:
// sourceAt[k] for screen corner k, in the same order (0 top-left ... 3 bottom-left). False when
// the quad is not such a rectangle (turned by other than a whole quarter, skewed, empty).
bool SdlRenderer::Placement(const SDL_FPoint p[4], int sourceAt[4]) {
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, p[i].x), x1 = std::max(x1, p[i].x);
        y0 = std::min(y0, p[i].y), y1 = std::max(y1, p[i].y);
    }
    if (!(x1 > x0 && y1 > y0)) return false;
    for (int k = 0; k < 4; ++k) sourceAt[k] = -1;
    for (int i = 0; i < 4; ++i) {
        const bool left = p[i].x == x0, right = p[i].x == x1, top = p[i].y == y0, bottom = p[i].y == y1;
        if (!(left || right) || !(top || bottom)) return false;
        const int k = top ? (left ? 0 : 1) : (right ? 2 : 3);
        if (sourceAt[k] >= 0) return false;
        sourceAt[k] = i;
    }
    // Neighbouring corners on screen are neighbouring corners of the source.
    for (int k = 0; k < 4; ++k) {
        const int d = (sourceAt[k] - sourceAt[(k + 1) % 4] + 4) % 4;
        if (d != 1 && d != 3) return false;
    }
    return true;
}

// A copy of `src` of the picture into `dst`. When it is scaled, and was drawn the same in the
// last frame too, it comes from a copy of the source scaled once (see PreScaled): the same
// pixels, for a plain blit in place of a stretch every frame.
bool SdlRenderer::CopyRect(CachedTexture& entry, int w, int h, const SDL_Rect& src, const SDL_Rect& dst,
                           SDL_Color c) {
    SDL_Texture* tex = entry.texture;
    SDL_Rect from = src;
    SDL_BlendMode* blend = &entry.blend;
    TextureMods* mods = &entry.mods;
    if ((src.w != dst.w || src.h != dst.h) && ScaledCopyIsExact(dst)) {
        // Runs of tiles ask for the same scaled copy again and again.
        LastScaled& last = m_lastScaled;
        if (last.frame != m_frame || last.entry != &entry || last.w != dst.w || last.h != dst.h ||
            last.src.x != src.x || last.src.y != src.y || last.src.w != src.w || last.src.h != src.h)
            last = {m_frame, &entry, src, dst.w, dst.h, PreScaled(entry, w, h, src, dst.w, dst.h)};
        if (ScaledPicture* scaled = last.scaled) {
            NoteOwnTexture(scaled->texture, scaled->image);
            tex = scaled->texture;
            from = {0, 0, dst.w, dst.h};
            blend = &scaled->blend;
            mods = &scaled->mods;
        }
    }
    // Blended or copied as the picture itself would be.
    const SDL_BlendMode mode = entry.opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (*blend != mode) {
        SetTextureBlend(tex, mode);
        *blend = mode;
    }
    SetMods(tex, *mods, c);
    return Copy(tex, from, dst) == 0;
}

// A copy takes the texture's colour and alpha modulation: set when they are not already the
// tint (SDL's own rectangle path for geometry may change them, after which they are set again).
void SdlRenderer::SetMods(SDL_Texture* tex, TextureMods& mods, SDL_Color c) {
    if (!mods.known || mods.color.r != c.r || mods.color.g != c.g || mods.color.b != c.b)
        SetTextureColor(tex, c.r, c.g, c.b);
    if (!mods.known || mods.color.a != c.a) SetTextureAlpha(tex, c.a);
    mods.color = c;
    mods.known = true;
}

// SDL's scaled copy stretches the source to the destination's size (into the target, or into a
// surface it then blits with the copy's colour, alpha and blending); only when the destination
// lies inside the target but crosses the clip does it clip the stretch itself, which a blit of
// the stretched picture would not give.
bool SdlRenderer::ScaledCopyIsExact(const SDL_Rect& dst) const {
    if (!m_clipped) return true;
    const bool insideTarget = dst.x >= 0 && dst.y >= 0 && dst.x + dst.w <= m_w && dst.y + dst.h <= m_h;
    const bool insideClip = dst.x >= m_clip.x && dst.y >= m_clip.y && dst.x + dst.w <= m_clip.x + m_clip.w &&
                            dst.y + dst.h <= m_clip.y + m_clip.h;
    return !insideTarget || insideClip;
}

// The source region `src` of `image` stretched to w x h by SDL's own linear stretch, as SDL's
// scaled copy stretches it; made the second time it is asked for within two frames running (a
// sprite whose size changes every frame is not worth it) and kept while it is drawn.
SdlRenderer::ScaledPicture* SdlRenderer::PreScaled(CachedTexture& entry, int pictureW, int pictureH,
                                                   const SDL_Rect& src, int w, int h) {
    if (!m_keepScaled || !KeepsPictures(m_textureFormat)) return nullptr;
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
    auto ask = std::find_if(entry.asked.begin(), entry.asked.end(),
                            [&](const ScaleAsk& a) { return a.w == w && a.h == h && same(a.src); });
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
    // At most a quarter of a frame's worth of pixels (between 2 and 16 MB), no one picture over
    // 4 MB.
    const size_t budget =
        std::clamp(static_cast<size_t>(m_w) * static_cast<size_t>(m_h), MIN_SCALED_BYTES, MAX_SCALED_BYTES);
    if (bytes > MAX_SCALED_PICTURE_BYTES || m_scaledBytes + bytes > budget) return nullptr;
    if (src.x < 0 || src.y < 0 || src.x + src.w > pictureW || src.y + src.h > pictureH) return nullptr;
    // The texture's own pixels (the picture as uploaded) stretched straight into the new texture's.
    SDL_Texture* tex = nullptr;
    void* from = nullptr;
    int fromPitch = 0;
    if (entry.texture && SDL_LockTexture(entry.texture, nullptr, &from, &fromPitch) == 0) {
        SDL_Surface* whole =
            SDL_CreateRGBSurfaceWithFormatFrom(from, pictureW, pictureH, 32, fromPitch, m_textureFormat);
        tex = whole ? SDL_CreateTexture(m_renderer, m_textureFormat, SDL_TEXTUREACCESS_STREAMING, w, h)
                    : nullptr;
        void* to = nullptr;
        int toPitch = 0;
        bool made = false;
        if (tex && SDL_LockTexture(tex, nullptr, &to, &toPitch) == 0) {
            if (SDL_Surface* out =
                    SDL_CreateRGBSurfaceWithFormatFrom(to, w, h, 32, toPitch, m_textureFormat)) {
                made = SDL_SoftStretchLinear(whole, &src, out, nullptr) == 0;
                SDL_FreeSurface(out);
            }
            SDL_UnlockTexture(tex);
        }
        if (tex && !made) {
            SDL_DestroyTexture(tex);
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

void SdlRenderer::ForgetKept(CachedTexture& entry) {
    m_lastScaled = {};
    for (const auto& turned : entry.turned) {
        ForgetKept(turned->entry);
        SDL_DestroyTexture(turned->entry.texture);
    }
    entry.turned.clear();
    for (const auto& kept : entry.scaled) {
        SDL_DestroyTexture(kept->texture);
        m_scaledBytes -= kept->bytes;
    }
    entry.scaled.clear();
    entry.lastScaled = nullptr;
    entry.asked.clear();
    for (const auto& b : entry.baked) {
        SDL_DestroyTexture(b->texture);
        m_bakedBytes -= b->bytes;
    }
    entry.baked.clear();
    entry.bakeAsked.clear();
}

size_t SdlRenderer::TurnedCount() const {
    size_t n = 0;
    for (const auto& [id, entry] : m_textures) n += entry.turned.size();
    return n;
}

size_t SdlRenderer::BakedCount() const {
    size_t n = 0;
    for (const auto& [id, entry] : m_textures) n += entry.baked.size();
    return n;
}

size_t SdlRenderer::TextureBytes() const {
    size_t n = 0;
    for (const auto& [id, entry] : m_textures)
        if (entry.texture) n += entry.bytes;
    return n;
}

size_t SdlRenderer::PreScaledCount() const {
    size_t n = 0;
    for (const auto& [id, entry] : m_textures) {
        n += entry.scaled.size();
        for (const auto& turned : entry.turned) n += turned->entry.scaled.size();
    }
    return n;
}

void SdlRenderer::NoteOwnTexture(SDL_Texture* texture, std::shared_ptr<Image>& image) {
    if (!m_log) return;
    if (!image) {
        int w = 0, h = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return;
        image = std::make_shared<Image>(w, h);
        SDL_ConvertPixels(w, h, m_textureFormat, pixels, pitch, SDL_PIXELFORMAT_RGBA32, image->Data(), w * 4);
        SDL_UnlockTexture(texture);
    }
    NoteTexture(texture, *image);
}

// The source region `src` of `image` as it shows on screen, turned and mirrored so that source
// corner sourceAt[k] is at its corner k (see Placement); made once and kept while it is drawn.
// Pixel for pixel: each of its pixels is one source pixel, so it is as sharp as the source.
SdlRenderer::TurnedPicture* SdlRenderer::Turned(const Image& image, const SDL_Rect& src,
                                                const int sourceAt[4]) {
    if (!KeepsPictures(m_textureFormat)) return nullptr;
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
    SDL_Texture* tex = SDL_CreateTexture(m_renderer, m_textureFormat, SDL_TEXTUREACCESS_STREAMING, w, h);
    void* to = nullptr;
    int toPitch = 0;
    if (!tex || SDL_LockTexture(tex, nullptr, &to, &toPitch) != 0) {
        if (tex) SDL_DestroyTexture(tex);
        return nullptr;
    }
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4, m_textureFormat, to, toPitch);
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

void SdlRenderer::DrawTriangles(const Image* image, const Vertex* vertices, int count, const int* indices,
                                int indexCount) {
    if (!vertices || count <= 0) return;
    if (!indices && count % 3 != 0) return;
    CachedTexture* entry = nullptr;
    if (image) {
        entry = TextureFor(*image);
        if (!entry) return;
    }
    m_vertexScratch.resize(static_cast<size_t>(count));
    bool fullAlpha = true;
    for (int i = 0; i < count; ++i) {
        const Vertex& s = vertices[i];
        m_vertexScratch[i] = {Place(s.position, m_software), ToSdl(s.color), {s.uv.x, s.uv.y}};
        fullAlpha = fullAlpha && m_vertexScratch[i].color.a == 255;
    }
    SDL_Texture* tex = entry ? entry->texture : nullptr;
    if (entry) {
        UseBlend(*entry, fullAlpha);
        BeforeGeometry(*entry);
    }
    Geometry(tex, m_vertexScratch.data(), count, indices, indices ? indexCount : 0);
}

void SdlRenderer::SetClip(const Rect* r) {
    if (!r) {
        m_clipped = false;
        SetClipRect(nullptr);
        return;
    }
    // Whole pixels covering the rectangle's inside: a pixel is in when its centre is.
    const int x0 = static_cast<int>(std::lround(r->x)), y0 = static_cast<int>(std::lround(r->y));
    const int x1 = static_cast<int>(std::lround(r->x + r->w)),
              y1 = static_cast<int>(std::lround(r->y + r->h));
    SDL_Rect clip{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (clip.w == 0 || clip.h == 0) {
        // SDL reads an empty clip rectangle as "no clip"; a one-pixel clip outside the target
        // draws nothing, as an empty rectangle should.
        clip = {-2, -2, 1, 1};
    }
    m_clipped = true;
    m_clip = clip;
    SetClipRect(&clip);
}

void SdlRenderer::EndFrame() {
    if (m_surface)
        Flush();
    else
        SDL_RenderPresent(m_renderer);
}

std::shared_ptr<Image> SdlRenderer::Capture() {
    // The target's own pixels (fewer than the screen's when it is drawn scaled).
    int tw = m_w, th = m_h;
    if (!m_surface && SDL_GetRendererOutputSize(m_renderer, &tw, &th) != 0) return nullptr;
    if (tw <= 0 || th <= 0) return nullptr;
    auto img = std::make_shared<Image>(tw, th);
    // Reads the whole target, whatever clip is set.
    SDL_Rect clip;
    const bool clipped = SDL_RenderIsClipEnabled(m_renderer);
    if (clipped) SDL_RenderGetClipRect(m_renderer, &clip);
    SDL_RenderSetClipRect(m_renderer, nullptr);
    const int rc = SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, img->Data(), tw * 4);
    if (clipped) SDL_RenderSetClipRect(m_renderer, &clip);
    if (rc != 0) {
        Logf("cannot read the frame's pixels: {}", SDL_GetError());
        return nullptr;
    }
    img->Touch();
    return img;
}

void SdlRenderer::PruneScaled(CachedTexture& e) {
    e.lastScaled = nullptr;
    std::erase_if(e.scaled, [this](const std::unique_ptr<ScaledPicture>& kept) {
        if (m_frame - kept->lastUsed <= SCALED_KEEP_FRAMES) return false;
        SDL_DestroyTexture(kept->texture);
        m_scaledBytes -= kept->bytes;
        return true;
    });
    std::erase_if(e.asked, [this](const ScaleAsk& a) { return a.frame < m_frame - 1; });
    std::erase_if(e.baked, [this](const std::unique_ptr<BakedTiles>& b) {
        if (m_frame - b->lastUsed <= SCALED_KEEP_FRAMES) return false;
        SDL_DestroyTexture(b->texture);
        m_bakedBytes -= b->bytes;
        return true;
    });
    std::erase_if(e.bakeAsked, [this](const BakeAsk& a) { return a.frame < m_frame - 1; });
}

void SdlRenderer::CollectTextures() {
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
            if (e.texture) SDL_DestroyTexture(e.texture);
            it = m_textures.erase(it);
            letGo = true;
            continue;
        }
        // A large texture not drawn for a while goes (a screen's background once the screen is
        // left); its picture is uploaded again if it shows again.
        if (e.texture && e.bytes >= IDLE_TEXTURE_BYTES && m_frame - e.lastUsed > IDLE_TEXTURE_FRAMES) {
            ForgetKept(e);
            SDL_DestroyTexture(e.texture);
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
            SDL_DestroyTexture(t->entry.texture);
            return true;
        });
        PruneScaled(e);
        ++it;
    }
    if (letGo) ++m_hintStamp;  // the pictures' hints may point at entries let go
}

}  // namespace engine
