#pragma once
// A bare SDL program that draws what the engine drew: the SDL calls of one engine frame, recorded
// by the engine's renderer (SdlCallLog), replayed one by one on a software renderer of its own,
// into a target of the same size and format, from textures of its own holding the same pixels.
// Nothing of the engine runs while it draws, so an engine frame against a replay of its own calls
// is the engine's cost on top of SDL's drawing, for exactly the same picture.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/SdlRenderer.h"
#include "engine/render/Sprite.h"

class SdlReplay {
  public:
    SdlReplay(const engine::SdlCallLog& log, int w, int h)
        : m_calls(log.calls), m_vertices(log.vertices), m_indices(log.indices) {
        m_target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        m_renderer = m_target ? SDL_CreateSoftwareRenderer(m_target) : nullptr;
        if (!m_renderer) {
            m_error = std::string("cannot make the replay's renderer: ") + SDL_GetError();
            return;
        }
        std::unordered_map<SDL_Texture*, SDL_Texture*> own;
        std::vector<uint8_t> argb;
        for (const engine::SdlCallLog::Texture& t : log.textures) {
            const engine::Image& img = *t.image;
            SDL_Texture* tex = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888,
                                                 SDL_TEXTUREACCESS_STATIC, img.Width(), img.Height());
            if (!tex) {
                m_error = std::string("cannot make a replay texture: ") + SDL_GetError();
                return;
            }
            argb.resize(static_cast<size_t>(img.Width()) * img.Height() * 4);
            SDL_ConvertPixels(img.Width(), img.Height(), SDL_PIXELFORMAT_RGBA32, img.Data(), img.Width() * 4,
                              SDL_PIXELFORMAT_ARGB8888, argb.data(), img.Width() * 4);
            SDL_UpdateTexture(tex, nullptr, argb.data(), img.Width() * 4);
            SDL_SetTextureScaleMode(tex, t.scale);
            SDL_SetTextureBlendMode(tex, t.blend);
            SDL_SetTextureColorMod(tex, t.mod.r, t.mod.g, t.mod.b);
            SDL_SetTextureAlphaMod(tex, t.mod.a);
            own[t.texture] = tex;
            m_textures.push_back(tex);
        }
        for (engine::SdlCall& c : m_calls)
            if (c.texture) {
                auto it = own.find(c.texture);
                if (it == own.end()) {
                    m_error = "the log draws from a texture it does not list";
                    return;
                }
                c.texture = it->second;
            }
    }
    ~SdlReplay() {
        for (SDL_Texture* t : m_textures) SDL_DestroyTexture(t);
        if (m_renderer) SDL_DestroyRenderer(m_renderer);
        if (m_target) SDL_FreeSurface(m_target);
    }
    // Records the SDL calls of one frame that `frame` draws through `sdl` (w x h), keeps the
    // frame's picture in `picture` and makes the calls' replay, checked to draw that very picture.
    // nullptr, with `error` saying why, when it cannot.
    template <typename Frame>
    static std::unique_ptr<SdlReplay> Record(engine::SdlRenderer& sdl, int w, int h, Frame&& frame,
                                             std::shared_ptr<engine::Image>& picture, std::string& error) {
        engine::SdlCallLog log;
        sdl.SetCallLog(&log);
        frame();
        sdl.SetCallLog(nullptr);
        picture = sdl.Capture();
        auto replay = std::make_unique<SdlReplay>(log, w, h);
        if (!replay->Error().empty()) {
            error = replay->Error();
            return nullptr;
        }
        replay->Draw();
        if (!picture || !replay->SamePicture(*picture)) {
            error = "the replay of the engine's SDL calls drew another picture";
            return nullptr;
        }
        return replay;
    }

    SdlReplay(const SdlReplay&) = delete;
    SdlReplay& operator=(const SdlReplay&) = delete;

    // Empty when the replay could be set up.
    const std::string& Error() const { return m_error; }
    size_t Calls() const { return m_calls.size(); }

    // One frame: every recorded call, in order.
    void Draw() {
        for (const engine::SdlCall& c : m_calls) Run(c);
    }

    // One frame with each call timed (seconds, in the order of the log), to see where it goes.
    std::vector<double> TimeEachCall() {
        std::vector<double> out;
        out.reserve(m_calls.size());
        for (const engine::SdlCall& c : m_calls) {
            const auto t0 = std::chrono::steady_clock::now();
            Run(c);
            out.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
        return out;
    }

    // What call i does, in a few words (for the profile).
    std::string Describe(size_t i) const {
        const engine::SdlCall& c = m_calls[i];
        using Op = engine::SdlCall::Op;
        auto rect = [](const SDL_Rect& r) {
            return std::to_string(r.w) + "x" + std::to_string(r.h) + "@" + std::to_string(r.x) + "," +
                   std::to_string(r.y);
        };
        std::string tex;
        if (c.texture) {
            int w = 0, h = 0;
            SDL_BlendMode b = SDL_BLENDMODE_NONE;
            SDL_QueryTexture(c.texture, nullptr, nullptr, &w, &h);
            SDL_GetTextureBlendMode(c.texture, &b);
            tex = " texture " + std::to_string(w) + "x" + std::to_string(h) +
                  (b == SDL_BLENDMODE_NONE ? " copied" : " blended");
        }
        switch (c.op) {
            case Op::Clear:
                return "clear";
            case Op::Copy:
                return "copy" + tex + " src " + rect(c.src) + " dst " + rect(c.rect);
            case Op::Geometry: {
                float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
                for (uint32_t k = 0; k < c.vertexCount; ++k) {
                    const SDL_FPoint p = m_vertices[c.firstVertex + k].position;
                    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x),
                    y1 = std::max(y1, p.y);
                }
                return "geometry" + tex + " " + std::to_string(c.vertexCount) + " vertices over " +
                       std::to_string(static_cast<int>(x1 - x0)) + "x" +
                       std::to_string(static_cast<int>(y1 - y0)) + "@" +
                       std::to_string(static_cast<int>(x0)) + "," + std::to_string(static_cast<int>(y0));
            }
            case Op::Flush:
                return "flush";
            default:
                return "state";
        }
    }

    void Run(const engine::SdlCall& c) {
        SDL_Renderer* r = m_renderer;
        using Op = engine::SdlCall::Op;
        switch (c.op) {
            case Op::SetClip:
                SDL_RenderSetClipRect(r, c.rect.w < 0 ? nullptr : &c.rect);
                break;
            case Op::DrawBlend:
                SDL_SetRenderDrawBlendMode(r, c.blend);
                break;
            case Op::DrawColor:
                SDL_SetRenderDrawColor(r, c.color.r, c.color.g, c.color.b, c.color.a);
                break;
            case Op::Clear:
                SDL_RenderClear(r);
                break;
            case Op::TextureBlend:
                SDL_SetTextureBlendMode(c.texture, c.blend);
                break;
            case Op::TextureColor:
                SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
                break;
            case Op::TextureAlpha:
                SDL_SetTextureAlphaMod(c.texture, c.color.a);
                break;
            case Op::Copy:
                SDL_RenderCopy(r, c.texture, &c.src, &c.rect);
                break;
            case Op::Geometry:
                SDL_RenderGeometry(
                    r, c.texture, m_vertices.data() + c.firstVertex, static_cast<int>(c.vertexCount),
                    c.indexCount ? m_indices.data() + c.firstIndex : nullptr, static_cast<int>(c.indexCount));
                break;
            case Op::Flush:
                SDL_RenderFlush(r);
                break;
        }
    }

    // True when the replay's target holds exactly the pixels of `engineFrame` (the engine's
    // capture of the frame that was recorded, RGBA8).
    bool SamePicture(const engine::Image& engineFrame) {
        const int w = m_target->w, h = m_target->h;
        if (engineFrame.Width() != w || engineFrame.Height() != h) return false;
        std::vector<uint8_t> mine(static_cast<size_t>(w) * h * 4);
        SDL_RenderSetClipRect(m_renderer, nullptr);
        if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, mine.data(), w * 4) != 0)
            return false;
        return std::memcmp(mine.data(), engineFrame.Data(), mine.size()) == 0;
    }
    SDL_Surface* Target() const { return m_target; }

  private:
    std::vector<engine::SdlCall> m_calls;
    std::vector<SDL_Vertex> m_vertices;
    std::vector<int> m_indices;
    std::vector<SDL_Texture*> m_textures;
    SDL_Surface* m_target = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    std::string m_error;
};

// Times `frame` (the engine's frame) against `replay` (bare SDL drawing the same picture), both in
// every iteration, next to each other. Which of the two goes first alternates, so neither always
// finds the caches as the other left them. The iteration time is the engine's; the counters are
// replay_ms and ratio, the median of the frames' own ratios: a moment of load elsewhere on the
// machine, or the program being put aside, weighs on one frame's ratio rather than on a whole
// run's sums.
template <class Frame>
void TimeAgainstReplay(benchmark::State& state, Frame&& frame, SdlReplay& replay) {
    using Clock = std::chrono::steady_clock;
    double replaySeconds = 0;
    bool engineFirst = true;
    std::vector<double> ratios;
    for (auto _ : state) {
        double e = 0, r = 0;
        for (int k = 0; k < 2; ++k) {
            const auto t0 = Clock::now();
            if (engineFirst == (k == 0))
                frame();
            else
                replay.Draw();
            (engineFirst == (k == 0) ? e : r) = std::chrono::duration<double>(Clock::now() - t0).count();
        }
        engineFirst = !engineFirst;
        replaySeconds += r;
        if (r > 0) ratios.push_back(e / r);
        state.SetIterationTime(e);
    }
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["replay_ms"] = replaySeconds / n * 1e3;
    std::nth_element(ratios.begin(), ratios.begin() + static_cast<long>(ratios.size() / 2), ratios.end());
    state.counters["ratio"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
}
