#include "engine/render/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/PixelPlacement.h"

namespace engine {
namespace {

const int QUAD_INDICES[6] = {0, 1, 2, 0, 2, 3};

// Color::ToByte, with the common full and empty channels taken at once.
uint8_t ChannelByte(float v) {
    if (v == 1.0f) return 255;
    if (v == 0.0f) return 0;
    return Color::ToByte(v);
}

SDL_Color ToSdl(const Color& c) {
    return {ChannelByte(c.r), ChannelByte(c.g), ChannelByte(c.b), ChannelByte(c.a)};
}

// The format of the textures a renderer makes: ARGB8888 where the renderer takes it (the software
// renderer has fast blending paths for ARGB8888 onto an ARGB8888 target). SDL's fast blend needs
// the texture's colour channels where the target has them: a software target that keeps red in
// the low byte (the browser's 2D canvas) gets textures that do too; otherwise every pixel drawn
// went through SDL's general converting blend.
Uint32 TextureFormatFor(SDL_Renderer* renderer, SDL_Surface* surface, bool software) {
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
        bool argb = false;
        for (Uint32 i = 0; i < info.num_texture_formats; ++i)
            argb = argb || info.texture_formats[i] == SDL_PIXELFORMAT_ARGB8888;
        format = argb || info.num_texture_formats == 0 ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA32;
    }
    if (software) {
        SDL_Window* window = surface ? nullptr : SDL_RenderGetWindow(renderer);
        const SDL_Surface* target = surface ? surface : window ? SDL_GetWindowSurface(window) : nullptr;
        if (target && target->format->BytesPerPixel == 4 && target->format->Rmask == 0x000000ff &&
            target->format->Bmask == 0x00ff0000)
            format = SDL_PIXELFORMAT_ABGR8888;
    }
    return format;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface, bool software)
    : m_calls(renderer),
      m_surface(surface),
      m_software(software),
      m_cache(m_calls, software, TextureFormatFor(renderer, surface, software)) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    m_vertexScratch.reserve(256);
    UpdateSize();
}

SdlRenderer::~SdlRenderer() {
    m_cache.DropTextures();
    m_calls.SetKeptLayer(false, 0, 0, 0);
    SDL_DestroyRenderer(m_calls.Renderer());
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
        m_cache.SetTargetSize(m_w, m_h);
        return;
    }
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(m_calls.Renderer(), &w, &h) == 0) {
        m_w = w;
        m_h = h;
    }
    m_cache.SetTargetSize(m_w, m_h);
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
    m_cache.DropTextures();
    m_calls.SetKeptLayer(false, 0, 0, 0);
    SDL_DestroyRenderer(m_calls.Renderer());
    FreeTarget(m_surface);
    m_calls.SetRenderer(renderer);
    m_surface = surface;
    SDL_SetRenderDrawBlendMode(m_calls.Renderer(), SDL_BLENDMODE_BLEND);
    UpdateSize();
    return true;
}

// With the software renderer the clear waits: most screens start with opaque pictures that
// cover the whole target (the floor's tiles, a screen's background), and clearing under them is
// a full frame of writes for nothing. Opaque copies replace every pixel they cover, so clearing
// only what they leave uncovered, after them, gives the same picture.
void SdlRenderer::BeginFrame(Color clear) {
    m_cache.NextFrame();
    UpdateSize();
    m_clipped = false;
    m_calls.SetKeptLayer(m_fastPaths && m_keptLayer && m_software, m_cache.Format(), m_w, m_h);
    m_calls.BeginFrame();
    m_calls.SetClipRect(nullptr);
    if (m_fastPaths && m_software) {
        m_clearPending = true;
        m_clearColor = ToSdl(clear);
        m_covered.clear();
        m_calls.SetDrawBlend(SDL_BLENDMODE_BLEND);
        return;
    }
    m_calls.SetDrawBlend(SDL_BLENDMODE_NONE);
    m_calls.SetDrawColor(ToSdl(clear));
    m_calls.Clear();
    m_calls.SetDrawBlend(SDL_BLENDMODE_BLEND);
}

void SdlRenderer::BeforeCopy(SDL_BlendMode mode, const SDL_Rect& dst) {
    if (!m_clearPending) return;
    if (mode == SDL_BLENDMODE_NONE && !m_clipped) {
        m_covered.push_back(dst);
        return;
    }
    ResolveClear();
}

void SdlRenderer::ResolveClear() {
    if (!m_clearPending) return;
    m_clearPending = false;
    Uncovered(SDL_Rect{0, 0, m_w, m_h}, m_covered, m_gaps, m_coverScratch);
    if (m_gaps.empty()) return;
    m_calls.SetDrawBlend(SDL_BLENDMODE_NONE);
    m_calls.SetDrawColor(m_clearColor);
    if (m_covered.empty())
        m_calls.Clear();
    else
        for (const SDL_Rect& gap : m_gaps) m_calls.FillRect(gap);
    m_calls.SetDrawBlend(SDL_BLENDMODE_BLEND);
}

size_t SdlRenderer::FadedCount() const {
    return m_cache.FadedCount();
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
        m_calls.SetTextureColor(entry.texture, 255, 255, 255);
        m_calls.SetTextureAlpha(entry.texture, 255);
    }
    entry.mods.known = false;
}

void SdlRenderer::UseBlend(CachedTexture& entry, bool fullAlpha) {
    const SDL_BlendMode mode = entry.opaque && fullAlpha ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (mode == entry.blend) return;
    m_calls.SetTextureBlend(entry.texture, mode);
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
    if (image && m_software && count > 1 && !m_clipped)
        if (BakedTiles* baked = m_cache.Baked(*image, quads, count)) {
            NoteOwnTexture(baked->texture, baked->image);
            const SDL_BlendMode mode = baked->opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
            if (baked->blend != mode) {
                m_calls.SetTextureBlend(baked->texture, mode);
                baked->blend = mode;
            }
            SetMods(baked->texture, baked->mods, c);
            BeforeCopy(mode, baked->rect);
            if (m_calls.Copy(baked->texture, SDL_Rect{0, 0, baked->rect.w, baked->rect.h}, baked->rect) !=
                    0 &&
                !m_covered.empty() && m_clearPending && mode == SDL_BLENDMODE_NONE)
                m_covered.pop_back();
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
    TurnedPicture* turned = m_cache.Turned(image, src, corner);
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
    ResolveClear();
    m_calls.Geometry(tex, v, 4, QUAD_INDICES, 6);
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
    FadedCopies* faded = &entry.faded;
    if ((src.w != dst.w || src.h != dst.h) && ScaledCopyIsExact(dst)) {
        if (ScaledPicture* scaled = m_cache.ScaledFor(entry, w, h, src, dst.w, dst.h)) {
            NoteOwnTexture(scaled->texture, scaled->image);
            tex = scaled->texture;
            from = {0, 0, dst.w, dst.h};
            blend = &scaled->blend;
            mods = &scaled->mods;
            faded = &scaled->faded;
        }
    }
    // Blended or copied as the picture itself would be.
    bool opaque = entry.opaque;
    // A constant tint drawn unscaled comes from a copy with the tint in its pixels: SDL's plain
    // alpha blit instead of its modulated blend (which rounds a little differently).
    const bool tinted = c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255;
    if (tinted && c.a != 0 && m_fastPaths && from.w == dst.w && from.h == dst.h)
        if (FadedPicture* f = m_cache.FadedFor(*faded, tex, from, c, entry.opaque)) {
            NoteOwnTexture(f->texture, f->image);
            tex = f->texture;
            from = {0, 0, f->w, f->h};
            blend = &f->blend;
            mods = &f->mods;
            opaque = f->opaque;
            c = {255, 255, 255, 255};
        }
    const SDL_BlendMode mode = opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (*blend != mode) {
        m_calls.SetTextureBlend(tex, mode);
        *blend = mode;
    }
    SetMods(tex, *mods, c);
    BeforeCopy(mode, dst);
    const bool copied = m_calls.Copy(tex, from, dst) == 0;
    if (!copied && m_clearPending && mode == SDL_BLENDMODE_NONE && !m_covered.empty()) m_covered.pop_back();
    return copied;
}

// A copy takes the texture's colour and alpha modulation: set when they are not already the
// tint (SDL's own rectangle path for geometry may change them, after which they are set again).
void SdlRenderer::SetMods(SDL_Texture* tex, TextureMods& mods, SDL_Color c) {
    if (!mods.known || mods.color.r != c.r || mods.color.g != c.g || mods.color.b != c.b)
        m_calls.SetTextureColor(tex, c.r, c.g, c.b);
    if (!mods.known || mods.color.a != c.a) m_calls.SetTextureAlpha(tex, c.a);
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
    ResolveClear();
    m_calls.Geometry(tex, m_vertexScratch.data(), count, indices, indices ? indexCount : 0);
}

void SdlRenderer::SetClip(const Rect* r) {
    ResolveClear();  // the clear is of the whole target
    if (!r) {
        m_clipped = false;
        m_calls.SetClipRect(nullptr);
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
    m_calls.SetClipRect(&clip);
}

void SdlRenderer::EndFrame() {
    ResolveClear();
    m_calls.EndFrame();
    if (m_surface)
        m_calls.Flush();
    else
        SDL_RenderPresent(m_calls.Renderer());
}

std::shared_ptr<Image> SdlRenderer::Capture() {
    if (m_w <= 0 || m_h <= 0) return nullptr;
    ResolveClear();
    m_calls.Settle();
    auto img = std::make_shared<Image>(m_w, m_h);
    // Reads the whole target, whatever clip is set.
    SDL_Rect clip;
    const bool clipped = SDL_RenderIsClipEnabled(m_calls.Renderer());
    if (clipped) SDL_RenderGetClipRect(m_calls.Renderer(), &clip);
    SDL_RenderSetClipRect(m_calls.Renderer(), nullptr);
    const int rc =
        SDL_RenderReadPixels(m_calls.Renderer(), nullptr, SDL_PIXELFORMAT_RGBA32, img->Data(), m_w * 4);
    if (clipped) SDL_RenderSetClipRect(m_calls.Renderer(), &clip);
    if (rc != 0) {
        Logf("cannot read the frame's pixels: {}", SDL_GetError());
        return nullptr;
    }
    img->Touch();
    return img;
}

}  // namespace engine
