#include "engine/render/SdlCalls.h"

namespace engine {

void SdlCalls::SetClipRect(const SDL_Rect* rect) {
    SDL_RenderSetClipRect(m_renderer, rect);
    if (m_log)
        m_log->calls.push_back({.op = SdlCall::Op::SetClip, .rect = rect ? *rect : SDL_Rect{0, 0, -1, -1}});
}

void SdlCalls::SetDrawBlend(SDL_BlendMode mode) {
    SDL_SetRenderDrawBlendMode(m_renderer, mode);
    if (m_log) m_log->calls.push_back({.op = SdlCall::Op::DrawBlend, .blend = mode});
}

void SdlCalls::SetDrawColor(SDL_Color c) {
    SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
    if (m_log) m_log->calls.push_back({.op = SdlCall::Op::DrawColor, .color = c});
}

void SdlCalls::Clear() {
    SDL_RenderClear(m_renderer);
    if (m_log) m_log->calls.push_back({.op = SdlCall::Op::Clear});
}

void SdlCalls::SetTextureBlend(SDL_Texture* tex, SDL_BlendMode mode) {
    SDL_SetTextureBlendMode(tex, mode);
    if (m_log) m_log->calls.push_back({.op = SdlCall::Op::TextureBlend, .texture = tex, .blend = mode});
}

void SdlCalls::SetTextureColor(SDL_Texture* tex, Uint8 r, Uint8 g, Uint8 b) {
    SDL_SetTextureColorMod(tex, r, g, b);
    if (m_log)
        m_log->calls.push_back({.op = SdlCall::Op::TextureColor, .texture = tex, .color = {r, g, b, 255}});
}

void SdlCalls::SetTextureAlpha(SDL_Texture* tex, Uint8 a) {
    SDL_SetTextureAlphaMod(tex, a);
    if (m_log)
        m_log->calls.push_back(
            {.op = SdlCall::Op::TextureAlpha, .texture = tex, .color = {255, 255, 255, a}});
}

int SdlCalls::Copy(SDL_Texture* tex, const SDL_Rect& src, const SDL_Rect& dst) {
    const int rc = SDL_RenderCopy(m_renderer, tex, &src, &dst);
    if (m_log) m_log->calls.push_back({.op = SdlCall::Op::Copy, .texture = tex, .src = src, .rect = dst});
    return rc;
}

void SdlCalls::Geometry(SDL_Texture* tex, const SDL_Vertex* v, int count, const int* indices,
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

void SdlCalls::Flush() {
    SDL_RenderFlush(m_renderer);
    if (m_log) m_log->calls.push_back({.op = SdlCall::Op::Flush});
}

void SdlCalls::FillRect(const SDL_Rect& rect) {
    SDL_RenderFillRect(m_renderer, &rect);
    if (m_log) m_log->calls.push_back({.op = SdlCall::Op::FillRect, .rect = rect});
}

void SdlCalls::NoteTexture(SDL_Texture* tex, const Image& image) {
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

void SdlCalls::NoteOwnTexture(SDL_Texture* texture, Uint32 format, std::shared_ptr<Image>& image) {
    if (!m_log) return;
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
