/*
 * Passes drawing calls on to SDL and, with the kept layer on, saves redrawing the start of a frame
 * that repeats. The public calls become SdlCall records that go through Submit, which decides
 * whether Run carries them out. EndFrame finds the calls that two frames in a row began with; the
 * next frame runs them again and reads the result into a texture (Learning); later frames pass
 * their draws by and copy that texture instead (Matching). A frame that departs from the kept
 * calls gets the passed-by draws first, so the picture is the same either way. Calls must come
 * between BeginFrame and EndFrame, and texture changes must be announced before they happen.
 */
#include "engine/render/SdlCalls.h"

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

// A kept layer is made only of calls that write at least this many screens of pixels: copying
// the layer costs one.
constexpr double MIN_LAYER_SCREENS = 1.2;

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

}  // namespace

// The calls that write pixels. The others set state or flush, and run even while the layer stands
// in for the draws.
bool SdlCalls::IsDraw(SdlCall::Op op) {
    return op == SdlCall::Op::Clear || op == SdlCall::Op::Copy || op == SdlCall::Op::Geometry ||
           op == SdlCall::Op::FillRect;
}

// The counts are compared before the arrays, so memcmp reads equal lengths. Bytes are compared,
// not values: 0.0 and -0.0 differ, which only costs a match. The firstVertex and firstIndex fields
// are left out, as they are places in the log.
bool SdlCalls::Same(const Recorded& a, const SdlCall& c, const SDL_Vertex* v, const int* idx) {
    const SdlCall& k = a.call;
    if (k.op != c.op || k.texture != c.texture || !SameRect(k.src, c.src) || !SameRect(k.rect, c.rect) ||
        k.color.r != c.color.r || k.color.g != c.color.g || k.color.b != c.color.b ||
        k.color.a != c.color.a || k.blend != c.blend || k.vertexCount != c.vertexCount ||
        k.indexCount != c.indexCount)
        return false;
    if (c.op != SdlCall::Op::Geometry) return true;
    return std::memcmp(a.vertices.data(), v, c.vertexCount * sizeof(SDL_Vertex)) == 0 &&
           (c.indexCount == 0 || std::memcmp(a.indices.data(), idx, c.indexCount * sizeof(int)) == 0);
}

void SdlCalls::SetKeptLayer(bool on, Uint32 format, int w, int h) {
    if (on == m_layerOn && format == m_format && w == m_w && h == m_h) return;
    // A layer, its spare texture and the recorded calls all belong to one format and size, so none
    // outlives a change of either.
    ReleaseLayer();
    m_kept.clear();
    m_keptTextures.clear();
    m_last.clear();
    m_layerOn = on;
    m_format = format;
    m_w = w;
    m_h = h;
}

void SdlCalls::BeginFrame() {
    if (m_open) EndFrame();  // a frame drawn and never shown (a test's, a capture's)
    m_open = true;
    m_frame.clear();
    m_at = 0;
    m_layerUsed = 0;
    // A finished layer is matched against; kept calls without a layer are there to be learned in
    // this frame; otherwise all calls simply run.
    m_mode = !m_layerOn        ? Mode::Plain
             : m_layer         ? Mode::Matching
             : !m_kept.empty() ? Mode::Learning
                               : Mode::Plain;
}

void SdlCalls::EndFrame() {
    m_open = false;
    // A frame that ends before the last kept call has draws passed by and no layer copied, so they
    // are drawn now. That also lets the layer go, and the search below starts afresh.
    Settle();
    if (m_layerOn && !m_layer) {
        // The calls this frame starts with that the last one started with too, up to the last
        // draw among them: kept (and made into the layer next frame) when they write enough.
        size_t n = 0;
        // Only an unbroken run from the first call counts, since the layer replaces the start of a
        // frame: if the calls A B C D follow A B X D, n is 2.
        while (n < m_frame.size() && n < m_last.size()) {
            const Recorded& f = m_frame[n];
            if (!Same(m_last[n], f.call, f.vertices.data(), f.indices.data())) break;
            ++n;
        }
        while (n > 0 && !IsDraw(m_frame[n - 1].call.op)) --n;
        // Geometry is not counted, so the sum can only be too low for it. On a 100 x 100 target
        // the limit is 12000 pixels: a clear alone (10000) is not kept, a clear and a full-size
        // copy (20000) are.
        double pixels = 0;
        const SDL_Rect target{0, 0, m_w, m_h};
        for (size_t i = 0; i < n; ++i) {
            const SdlCall& c = m_frame[i].call;
            SDL_Rect part;
            if (c.op == SdlCall::Op::Clear) pixels += static_cast<double>(m_w) * m_h;
            if ((c.op == SdlCall::Op::Copy || c.op == SdlCall::Op::FillRect) &&
                SDL_IntersectRect(&c.rect, &target, &part))
                pixels += static_cast<double>(part.w) * part.h;
        }
        m_kept.clear();
        m_keptTextures.clear();
        if (pixels >= MIN_LAYER_SCREENS * m_w * m_h) {
            m_kept.assign(std::make_move_iterator(m_frame.begin()),
                          std::make_move_iterator(m_frame.begin() + n));
            for (const Recorded& r : m_kept)
                if (r.call.texture) m_keptTextures.push_back(r.call.texture);
            // Sorted and without duplicates for the binary search in TextureChanged.
            std::sort(m_keptTextures.begin(), m_keptTextures.end());
            m_keptTextures.erase(std::unique(m_keptTextures.begin(), m_keptTextures.end()),
                                 m_keptTextures.end());
            // The moved-from calls are the ones the next frame compares with.
            for (size_t i = 0; i < n; ++i) m_frame[i] = m_kept[i];
        }
    }
    // The whole frame is remembered, passed-by calls included, so a new common start can be found
    // as soon as a layer is let go.
    m_last = std::move(m_frame);
    m_frame.clear();
    m_mode = Mode::Plain;
}

void SdlCalls::Settle() {
    if (m_mode == Mode::Matching) DrawPassedBy();
}

// Records the call, then runs it or passes it by according to the mode. Each mode goes back to
// Plain when the last kept call is reached or the first differing one arrives; the rest of the
// frame then runs as it comes. A draw that is passed by returns 0.
int SdlCalls::Submit(const SdlCall& c, const SDL_Vertex* v, const int* idx) {
    if (!m_layerOn) return Run(c, v, idx);
    Recorded r{c, {}, {}};
    if (c.op == SdlCall::Op::Geometry) {
        r.vertices.assign(v, v + c.vertexCount);
        if (c.indexCount) r.indices.assign(idx, idx + c.indexCount);
    }
    m_frame.push_back(std::move(r));
    const bool follows = m_mode != Mode::Plain && m_at < m_kept.size() && Same(m_kept[m_at], c, v, idx);
    switch (m_mode) {
        case Mode::Plain:
            break;
        case Mode::Learning:
            // The calls before this one did run, so there is nothing to make up for; only the kept
            // calls are given up.
            if (!follows) {
                m_mode = Mode::Plain;
                m_kept.clear();
                m_keptTextures.clear();
                break;
            }
            {
                const int rc = Run(c, v, idx);
                // The pixels are read right after the last kept call, before a later one can draw
                // over them.
                if (++m_at == m_kept.size()) {
                    MakeLayer();
                    m_mode = Mode::Plain;
                }
                return rc;
            }
        case Mode::Matching:
            if (!follows) {
                // The passed-by draws come before this call in the frame, so they must reach the
                // target before it runs below.
                DrawPassedBy();
                break;
            }
            {
                // State calls still run, so that clip, blend modes and colours are right for what
                // follows the layer.
                const int rc = IsDraw(c.op) ? 0 : Run(c, v, idx);
                if (++m_at == m_kept.size()) {
                    DrawLayer();
                    m_mode = Mode::Plain;
                }
                return rc;
            }
    }
    return Run(c, v, idx);
}

// Draws the first m_at kept calls for real and gives up the layer. They go to Run, not Submit,
// because the frame has recorded them already. State calls run again too: later ones have replaced
// the state that the earlier draws need.
void SdlCalls::DrawPassedBy() {
    const size_t n = m_at;
    m_mode = Mode::Plain;
    for (size_t i = 0; i < n; ++i) {
        const Recorded& r = m_kept[i];
        Run(r.call, r.vertices.data(), r.indices.empty() ? nullptr : r.indices.data());
    }
    DropLayer();
    m_kept.clear();
    m_keptTextures.clear();
}

void SdlCalls::MakeLayer() {
    // The texture of a layer let go is used again: a frame-sized block is not given back and
    // taken again each time a frame's calls change.
    SDL_Texture* tex =
        m_spare ? m_spare : SDL_CreateTexture(m_renderer, m_format, SDL_TEXTUREACCESS_STREAMING, m_w, m_h);
    // From here tex alone owns the texture, so destroying it on failure leaves no stale spare. A
    // spare has the right size and format, since SetKeptLayer releases it when they change.
    m_spare = nullptr;
    void* pixels = nullptr;
    int pitch = 0;
    if (!tex || SDL_LockTexture(tex, nullptr, &pixels, &pitch) != 0) {
        if (tex) SDL_DestroyTexture(tex);
        // Without kept calls the next frames draw plainly until EndFrame finds a common start
        // again.
        m_kept.clear();
        m_keptTextures.clear();
        return;
    }
    // The whole target, whatever clip is set.
    SDL_Rect clip{};
    const bool clipped = SDL_RenderIsClipEnabled(m_renderer);
    if (clipped) SDL_RenderGetClipRect(m_renderer, &clip);
    SDL_RenderSetClipRect(m_renderer, nullptr);
    const bool read = SDL_RenderReadPixels(m_renderer, nullptr, m_format, pixels, pitch) == 0;
    if (clipped) SDL_RenderSetClipRect(m_renderer, &clip);
    SDL_UnlockTexture(tex);
    if (!read) {
        SDL_DestroyTexture(tex);
        m_kept.clear();
        m_keptTextures.clear();
        return;
    }
    // The layer replaces the pixels of the target, whatever alpha was read back.
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    m_layer = tex;
    // The logged image showed the pixels of an earlier layer; NoteOwnTexture makes a new one when
    // it is needed.
    m_layerImage.reset();
}

void SdlCalls::DrawLayer() {
    NoteOwnTexture(m_layer, m_format, m_layerImage);
    // Over the whole target: the clip the kept calls end with is set again after it.
    const bool clipped = SDL_RenderIsClipEnabled(m_renderer);
    SDL_Rect clip{};
    if (clipped) SDL_RenderGetClipRect(m_renderer, &clip);
    // Lifted and set again through Run, so that a log shows the clip changes around the copy as
    // well.
    if (clipped) Run({.op = SdlCall::Op::SetClip, .rect = SDL_Rect{0, 0, -1, -1}}, nullptr, nullptr);
    Run({.op = SdlCall::Op::Copy, .texture = m_layer, .src = {0, 0, m_w, m_h}, .rect = {0, 0, m_w, m_h}},
        nullptr, nullptr);
    if (clipped) Run({.op = SdlCall::Op::SetClip, .rect = clip}, nullptr, nullptr);
    // How many of this frame's calls the layer stood in for; 0 in a frame that did not use it.
    m_layerUsed = m_kept.size();
}

// Keeps the texture as the spare for MakeLayer; at most one spare is held.
void SdlCalls::DropLayer() {
    if (m_layer) {
        if (m_spare) SDL_DestroyTexture(m_spare);
        m_spare = m_layer;
    }
    m_layer = nullptr;
    m_layerImage.reset();
}

void SdlCalls::ReleaseLayer() {
    DropLayer();
    if (m_spare) SDL_DestroyTexture(m_spare);
    m_spare = nullptr;
}

// To be called before the pixels of a texture change. If a kept call uses it, the layer would go
// on showing the old pixels, so it is dropped even when this frame has already copied it. Other
// textures cost one search.
void SdlCalls::TextureChanged(SDL_Texture* tex) {
    if (!std::binary_search(m_keptTextures.begin(), m_keptTextures.end(), tex)) return;
    // The calls passed by drew the old pixels: drawn now, before they change.
    if (m_mode == Mode::Matching) DrawPassedBy();
    if (m_mode == Mode::Learning) m_mode = Mode::Plain;
    DropLayer();
    m_kept.clear();
    m_keptTextures.clear();
}

void SdlCalls::DestroyTexture(SDL_Texture* tex) {
    // Must come first: kept calls that were passed by may still have to draw with this texture.
    TextureChanged(tex);
    SDL_DestroyTexture(tex);
}

// Carries out one call and appends it to the log, if there is one. Passed-by draws never get here,
// so the log holds what was really sent to SDL. Only Copy hands back SDL's result; the others
// return 0.
int SdlCalls::Run(const SdlCall& c, const SDL_Vertex* v, const int* idx) {
    int rc = 0;
    switch (c.op) {
        case SdlCall::Op::SetClip:
            // A negative width stands for no clip, as a null pointer cannot be recorded in a call.
            SDL_RenderSetClipRect(m_renderer, c.rect.w < 0 ? nullptr : &c.rect);
            break;
        case SdlCall::Op::DrawBlend:
            SDL_SetRenderDrawBlendMode(m_renderer, c.blend);
            break;
        case SdlCall::Op::DrawColor:
            SDL_SetRenderDrawColor(m_renderer, c.color.r, c.color.g, c.color.b, c.color.a);
            break;
        case SdlCall::Op::Clear:
            SDL_RenderClear(m_renderer);
            break;
        case SdlCall::Op::TextureBlend:
            SDL_SetTextureBlendMode(c.texture, c.blend);
            break;
        case SdlCall::Op::TextureColor:
            SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
            break;
        case SdlCall::Op::TextureAlpha:
            SDL_SetTextureAlphaMod(c.texture, c.color.a);
            break;
        case SdlCall::Op::Copy:
            rc = SDL_RenderCopy(m_renderer, c.texture, &c.src, &c.rect);
            break;
        case SdlCall::Op::Geometry:
            SDL_RenderGeometry(m_renderer, c.texture, v, static_cast<int>(c.vertexCount),
                               c.indexCount ? idx : nullptr, static_cast<int>(c.indexCount));
            break;
        case SdlCall::Op::Flush:
            SDL_RenderFlush(m_renderer);
            break;
        case SdlCall::Op::FillRect:
            SDL_RenderFillRect(m_renderer, &c.rect);
            break;
    }
    if (!m_log) return rc;
    if (c.op != SdlCall::Op::Geometry) {
        m_log->calls.push_back(c);
        return rc;
    }
    // All geometry shares the log's two arrays, and the call notes where its part starts: with 8
    // vertices logged, the next 4 get firstVertex 8 and fill places 8 to 11.
    SdlCall call = c;
    call.firstVertex = static_cast<uint32_t>(m_log->vertices.size());
    call.firstIndex = static_cast<uint32_t>(m_log->indices.size());
    m_log->vertices.insert(m_log->vertices.end(), v, v + c.vertexCount);
    if (c.indexCount) m_log->indices.insert(m_log->indices.end(), idx, idx + c.indexCount);
    m_log->calls.push_back(call);
    return rc;
}

void SdlCalls::SetClipRect(const SDL_Rect* rect) {
    Submit({.op = SdlCall::Op::SetClip, .rect = rect ? *rect : SDL_Rect{0, 0, -1, -1}});
}

void SdlCalls::SetDrawBlend(SDL_BlendMode mode) {
    Submit({.op = SdlCall::Op::DrawBlend, .blend = mode});
}

void SdlCalls::SetDrawColor(SDL_Color c) {
    Submit({.op = SdlCall::Op::DrawColor, .color = c});
}

void SdlCalls::Clear() {
    Submit({.op = SdlCall::Op::Clear});
}

void SdlCalls::SetTextureBlend(SDL_Texture* tex, SDL_BlendMode mode) {
    Submit({.op = SdlCall::Op::TextureBlend, .texture = tex, .blend = mode});
}

void SdlCalls::SetTextureColor(SDL_Texture* tex, Uint8 r, Uint8 g, Uint8 b) {
    Submit({.op = SdlCall::Op::TextureColor, .texture = tex, .color = {r, g, b, 255}});
}

void SdlCalls::SetTextureAlpha(SDL_Texture* tex, Uint8 a) {
    Submit({.op = SdlCall::Op::TextureAlpha, .texture = tex, .color = {255, 255, 255, a}});
}

int SdlCalls::Copy(SDL_Texture* tex, const SDL_Rect& src, const SDL_Rect& dst) {
    return Submit({.op = SdlCall::Op::Copy, .texture = tex, .src = src, .rect = dst});
}

void SdlCalls::Geometry(SDL_Texture* tex, const SDL_Vertex* v, int count, const int* indices,
                        int indexCount) {
    SdlCall call{.op = SdlCall::Op::Geometry, .texture = tex};
    call.vertexCount = static_cast<uint32_t>(count);
    // Without indices the count is recorded as 0, whatever was passed, and Run then gives SDL a
    // null index pointer.
    call.indexCount = static_cast<uint32_t>(indices ? indexCount : 0);
    Submit(call, v, indices);
}

void SdlCalls::Flush() {
    Submit({.op = SdlCall::Op::Flush});
}

void SdlCalls::FillRect(const SDL_Rect& rect) {
    Submit({.op = SdlCall::Op::FillRect, .rect = rect});
}

void SdlCalls::NoteTexture(SDL_Texture* tex, const Image& image) {
    if (!m_log) return;
    for (const SdlCallLog::Texture& t : m_log->textures)
        if (t.texture == tex) return;
    // Notes the state a texture has when first seen; later changes are in the log as calls. The
    // values given here stand where a query fails.
    SdlCallLog::Texture t{tex, &image, SDL_BLENDMODE_NONE, SDL_ScaleModeLinear, {255, 255, 255, 255}};
    SDL_GetTextureBlendMode(tex, &t.blend);
    SDL_GetTextureScaleMode(tex, &t.scale);
    SDL_GetTextureColorMod(tex, &t.mod.r, &t.mod.g, &t.mod.b);
    SDL_GetTextureAlphaMod(tex, &t.mod.a);
    m_log->textures.push_back(t);
}

void SdlCalls::NoteOwnTexture(SDL_Texture* texture, Uint32 format, std::shared_ptr<Image>& image) {
    if (!m_log) return;
    // The pixels are converted once for each layer and the image is used again until it is reset.
    // If the lock fails, the texture is not noted.
    if (!image) {
        int w = 0, h = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return;
        image = std::make_shared<Image>(w, h);
        SDL_ConvertPixels(w, h, format, pixels, pitch, SDL_PIXELFORMAT_RGBA32, image->Data(), w * 4);
        SDL_UnlockTexture(texture);
    }
    NoteTexture(texture, *image);
}

}  // namespace engine
