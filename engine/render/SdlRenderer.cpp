#include "engine/render/SdlRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Textures of images that are not held by a shared_ptr cannot be watched for death; they are
// dropped once unused for this many frames (and uploaded again if they come back).
constexpr long long UNTRACKED_KEEP_FRAMES = 120;

// Largest piece of a picture converted at once on upload.
constexpr size_t UPLOAD_BAND_BYTES = 256 * 1024;

const int QUAD_INDICES[6] = {0, 1, 2, 0, 2, 3};

// SDL's software renderer turns triangle pairs that form an upright rectangle into a rectangle
// copy at whole pixels, cutting the float corners: two quads sharing an edge at 49.99998 then
// leave a one-pixel seam between them. Corners snapped to whole pixels first meet exactly.
SDL_FPoint Place(Vec2 p, bool snap) {
    if (!snap) return {p.x, p.y};
    return {std::nearbyint(p.x), std::nearbyint(p.y)};
}

SDL_Color ToSdl(const Color& c) {
    return {Color::ToByte(c.r), Color::ToByte(c.g), Color::ToByte(c.b), Color::ToByte(c.a)};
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
    m_vertexScratch.reserve(256);
    UpdateSize();
}

SdlRenderer::~SdlRenderer() {
    DropTextures();
    SDL_DestroyRenderer(m_renderer);
    if (m_surface) SDL_FreeSurface(m_surface);
}

void SdlRenderer::UpdateSize() {
    if (m_surface) {
        m_w = m_surface->w;
        m_h = m_surface->h;
        return;
    }
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(m_renderer, &w, &h) == 0) {
        m_w = w;
        m_h = h;
    }
}

void SdlRenderer::DropTextures() {
    for (auto& [id, entry] : m_textures)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    m_textures.clear();
    m_lastId = 0;
    m_lastEntry = nullptr;
}

bool SdlRenderer::Resize(int w, int h) {
    if (!m_surface) {
        UpdateSize();
        return true;
    }
    if (w == m_w && h == m_h) return true;
    SDL_Surface* surface =
        w > 0 && h > 0 ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, m_surface->format->format) : nullptr;
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        Logf("cannot make the off-screen surface {}x{}: {}", w, h, SDL_GetError());
        if (surface) SDL_FreeSurface(surface);
        return false;
    }
    // Textures belong to the renderer that made them: they are uploaded again on first use.
    DropTextures();
    SDL_DestroyRenderer(m_renderer);
    SDL_FreeSurface(m_surface);
    m_renderer = renderer;
    m_surface = surface;
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    UpdateSize();
    return true;
}

void SdlRenderer::BeginFrame(Color clear) {
    ++m_frame;
    UpdateSize();
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, Color::ToByte(clear.r), Color::ToByte(clear.g), Color::ToByte(clear.b),
                           Color::ToByte(clear.a));
    SDL_RenderClear(m_renderer);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
}

bool SdlRenderer::Upload(CachedTexture& entry, const Image& image) {
    const int w = image.Width(), h = image.Height();
    if (!entry.texture) {
        entry.texture = SDL_CreateTexture(m_renderer, m_textureFormat, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!entry.texture) {
            Logf("cannot make a {}x{} texture: {}", w, h, SDL_GetError());
            return false;
        }
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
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

SdlRenderer::CachedTexture* SdlRenderer::TextureFor(const Image& image) {
    CachedTexture* entry = nullptr;
    if (m_lastEntry && m_lastId == image.Id()) {
        entry = m_lastEntry;
    } else {
        auto [it, added] = m_textures.try_emplace(image.Id());
        entry = &it->second;
        if (added) {
            entry->owner = image.weak_from_this();
            entry->tracked = !entry->owner.expired();
            entry->version = image.Version();
            if (image.Width() <= 0 || image.Height() <= 0 || !Upload(*entry, image)) {
                // Remembered as failed for this version: no retry (and no log line) every frame.
                entry->lastUsed = m_frame;
                m_lastId = image.Id();
                m_lastEntry = entry;
                return nullptr;
            }
        }
        m_lastId = image.Id();
        m_lastEntry = entry;
    }
    entry->lastUsed = m_frame;
    if (entry->version != image.Version()) {
        entry->version = image.Version();
        if (image.Width() <= 0 || image.Height() <= 0 || !Upload(*entry, image)) return nullptr;
    }
    return entry->texture ? entry : nullptr;
}

void SdlRenderer::UseBlend(CachedTexture& entry, bool fullAlpha) {
    const SDL_BlendMode mode = entry.opaque && fullAlpha ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (mode == entry.blend) return;
    SDL_SetTextureBlendMode(entry.texture, mode);
    entry.blend = mode;
}

void SdlRenderer::DrawQuad(const Image* image, const Rect& srcPx, const Vec2 corners[4], Color tint) {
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
    }
    const SDL_Color c = ToSdl(tint);
    if (entry) UseBlend(*entry, c.a == 255);
    const SDL_Vertex v[4] = {
        {Place(corners[0], m_software), c, {u0, v0}},
        {Place(corners[1], m_software), c, {u1, v0}},
        {Place(corners[2], m_software), c, {u1, v1}},
        {Place(corners[3], m_software), c, {u0, v1}},
    };
    if (tex && m_software && CopyUpright(tex, srcPx, v, c)) return;
    SDL_RenderGeometry(m_renderer, tex, v, 4, QUAD_INDICES, 6);
}

// The software renderer turns a textured quad into two triangles and rasterises them, which
// costs about half again as much as a plain blit. A quad that is upright and unmirrored (the
// common case: sprites, tiles, text) with a whole-pixel source is drawn as a blit instead; the
// corners are already snapped to whole pixels, so the picture is the same.
bool SdlRenderer::CopyUpright(SDL_Texture* tex, const Rect& srcPx, const SDL_Vertex v[4], SDL_Color c) {
    const SDL_FPoint& tl = v[0].position;
    const SDL_FPoint& tr = v[1].position;
    const SDL_FPoint& br = v[2].position;
    const SDL_FPoint& bl = v[3].position;
    if (tl.y != tr.y || bl.y != br.y || tl.x != bl.x || tr.x != br.x) return false;
    if (tr.x <= tl.x || bl.y <= tl.y) return false;
    const SDL_Rect src{static_cast<int>(srcPx.x), static_cast<int>(srcPx.y), static_cast<int>(srcPx.w),
                       static_cast<int>(srcPx.h)};
    if (static_cast<float>(src.x) != srcPx.x || static_cast<float>(src.y) != srcPx.y ||
        static_cast<float>(src.w) != srcPx.w || static_cast<float>(src.h) != srcPx.h || src.w <= 0 ||
        src.h <= 0)
        return false;
    const SDL_Rect dst{static_cast<int>(tl.x), static_cast<int>(tl.y), static_cast<int>(tr.x - tl.x),
                       static_cast<int>(bl.y - tl.y)};
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    const int rc = SDL_RenderCopy(m_renderer, tex, &src, &dst);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    return rc == 0;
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
    if (entry) UseBlend(*entry, fullAlpha);
    SDL_RenderGeometry(m_renderer, tex, m_vertexScratch.data(), count, indices, indices ? indexCount : 0);
}

void SdlRenderer::SetClip(const Rect* r) {
    if (!r) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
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
    SDL_RenderSetClipRect(m_renderer, &clip);
}

void SdlRenderer::EndFrame() {
    if (m_surface)
        SDL_RenderFlush(m_renderer);
    else
        SDL_RenderPresent(m_renderer);
}

std::shared_ptr<Image> SdlRenderer::Capture() {
    if (m_w <= 0 || m_h <= 0) return nullptr;
    auto img = std::make_shared<Image>(m_w, m_h);
    // Reads the whole target, whatever clip is set.
    SDL_Rect clip;
    const bool clipped = SDL_RenderIsClipEnabled(m_renderer);
    if (clipped) SDL_RenderGetClipRect(m_renderer, &clip);
    SDL_RenderSetClipRect(m_renderer, nullptr);
    const int rc = SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, img->Data(), m_w * 4);
    if (clipped) SDL_RenderSetClipRect(m_renderer, &clip);
    if (rc != 0) {
        Logf("cannot read the frame's pixels: {}", SDL_GetError());
        return nullptr;
    }
    img->Touch();
    return img;
}

void SdlRenderer::CollectTextures() {
    m_lastEntry = nullptr;
    m_lastId = 0;
    std::erase_if(m_textures, [this](const auto& kv) {
        const CachedTexture& e = kv.second;
        const bool dead = e.tracked ? e.owner.expired() : m_frame - e.lastUsed > UNTRACKED_KEEP_FRAMES;
        if (dead && e.texture) SDL_DestroyTexture(e.texture);
        return dead;
    });
}

}  // namespace engine
