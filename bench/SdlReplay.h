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
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/SdlRenderer.h"
#include "engine/render/Sprite.h"

// One recorded call made on `r` (its vertices and indices in those given).
inline void RunSdlCall(SDL_Renderer* r, const engine::SdlCall& c, const std::vector<SDL_Vertex>& vertices,
                       const std::vector<int>& indices) {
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
            SDL_RenderGeometry(r, c.texture, vertices.data() + c.firstVertex, static_cast<int>(c.vertexCount),
                               c.indexCount ? indices.data() + c.firstIndex : nullptr,
                               static_cast<int>(c.indexCount));
            break;
        case Op::Flush:
            SDL_RenderFlush(r);
            break;
        case Op::FillRect:
            SDL_RenderFillRect(r, &c.rect);
            break;
    }
}

inline double ScreensWritten(const std::vector<engine::SdlCall>& calls,
                             const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices, int w,
                             int h);

// True when `target`, drawn by `renderer`, holds exactly the pixels of `engineFrame` (the engine's
// capture of the frame that was recorded, RGBA8).
inline bool TargetHolds(SDL_Renderer* renderer, SDL_Surface* target, const engine::Image& engineFrame) {
    const int w = target->w, h = target->h;
    if (engineFrame.Width() != w || engineFrame.Height() != h) return false;
    std::vector<uint8_t> mine(static_cast<size_t>(w) * h * 4);
    SDL_RenderSetClipRect(renderer, nullptr);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, mine.data(), w * 4) != 0)
        return false;
    return std::memcmp(mine.data(), engineFrame.Data(), mine.size()) == 0;
}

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
            m_initial[tex] = {t.blend, t.mod.r, t.mod.g, t.mod.b, t.mod.a};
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
            SDL_QueryTexture(c.texture, nullptr, nullptr, &w, &h);
            // The texture's state when the call ran: as the log found it, then each call before.
            TextureState st = m_initial.at(c.texture);
            for (size_t k = 0; k < i; ++k) {
                const engine::SdlCall& e = m_calls[k];
                if (e.texture != c.texture) continue;
                if (e.op == Op::TextureBlend) st.blend = e.blend;
                if (e.op == Op::TextureColor) st.r = e.color.r, st.g = e.color.g, st.b = e.color.b;
                if (e.op == Op::TextureAlpha) st.a = e.color.a;
            }
            tex = " texture " + std::to_string(w) + "x" + std::to_string(h) +
                  (st.blend == SDL_BLENDMODE_NONE ? " copied" : " blended");
            if (st.a != 255) tex += " alpha " + std::to_string(st.a);
            if (st.r != 255 || st.g != 255 || st.b != 255)
                tex +=
                    " tint " + std::to_string(st.r) + "," + std::to_string(st.g) + "," + std::to_string(st.b);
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
            case Op::FillRect:
                return "fill " + rect(c.rect);
            default:
                return "state";
        }
    }

    void Run(const engine::SdlCall& c) { RunSdlCall(m_renderer, c, m_vertices, m_indices); }

    // True when the replay's target holds exactly the pixels of `engineFrame` (TargetHolds).
    bool SamePicture(const engine::Image& engineFrame) {
        return TargetHolds(m_renderer, m_target, engineFrame);
    }
    SDL_Surface* Target() const { return m_target; }
    double ScreensWritten() const {
        return ::ScreensWritten(m_calls, m_vertices, m_indices, m_target->w, m_target->h);
    }

  private:
    struct TextureState {
        SDL_BlendMode blend;
        Uint8 r, g, b, a;
    };
    std::unordered_map<SDL_Texture*, TextureState> m_initial;  // each texture's state before the frame
    std::vector<engine::SdlCall> m_calls;
    std::vector<SDL_Vertex> m_vertices;
    std::vector<int> m_indices;
    std::vector<SDL_Texture*> m_textures;
    SDL_Surface* m_target = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    std::string m_error;
};

// The pixels a frame's calls write on a w x h target (copies and fills cut by the clip and the
// target, triangles by their area inside the clip), in screens: how many times over the frame's
// draw list writes the target. What SDL must touch at the least to draw it.
inline double ScreensWritten(const std::vector<engine::SdlCall>& calls,
                             const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices, int w,
                             int h) {
    using Op = engine::SdlCall::Op;
    SDL_Rect clip{0, 0, w, h};
    const SDL_Rect target{0, 0, w, h};
    double pixels = 0;
    auto area = [&](const SDL_Rect& r) {
        SDL_Rect part;
        return SDL_IntersectRect(&r, &clip, &part) ? static_cast<double>(part.w) * part.h : 0.0;
    };
    for (const engine::SdlCall& c : calls) switch (c.op) {
            case Op::SetClip:
                if (c.rect.w < 0 || !SDL_IntersectRect(&c.rect, &target, &clip))
                    clip = c.rect.w < 0 ? target : SDL_Rect{};
                break;
            case Op::Clear:
                pixels += static_cast<double>(w) * h;
                break;
            case Op::Copy:
            case Op::FillRect:
                pixels += area(c.rect);
                break;
            case Op::Geometry: {
                // Each triangle's area, the part inside the clip taken as its bounding box's part.
                const SDL_Vertex* v = vertices.data() + c.firstVertex;
                const int n = static_cast<int>(c.indexCount ? c.indexCount : c.vertexCount);
                for (int t = 0; t + 2 < n; t += 3) {
                    auto at = [&](int k) {
                        return v[c.indexCount ? indices[c.firstIndex + t + k] : t + k].position;
                    };
                    const SDL_FPoint a = at(0), b = at(1), d = at(2);
                    const double full = std::abs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) / 2;
                    const float x0 = std::min({a.x, b.x, d.x}), x1 = std::max({a.x, b.x, d.x});
                    const float y0 = std::min({a.y, b.y, d.y}), y1 = std::max({a.y, b.y, d.y});
                    const double box = static_cast<double>(x1 - x0) * (y1 - y0);
                    const SDL_Rect r{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
                                     static_cast<int>(std::ceil(x1) - std::floor(x0)),
                                     static_cast<int>(std::ceil(y1) - std::floor(y0))};
                    pixels += box > 0 ? full * std::min(1.0, area(r) / box) : 0;
                }
                break;
            }
            default:
                break;
        }
    return pixels / (static_cast<double>(w) * h);
}

// What a frame's calls set on its textures, in order: each blend, colour and alpha given. While any
// fade or tween of a screen's start runs, these change from frame to frame (an alpha of 253, a
// colour on its way); a scene whose pieces only move keeps them.
inline std::vector<uint32_t> TextureStates(const engine::SdlCallLog& log) {
    using Op = engine::SdlCall::Op;
    std::vector<uint32_t> out;
    for (const engine::SdlCall& c : log.calls)
        if (c.op == Op::TextureBlend || c.op == Op::TextureColor || c.op == Op::TextureAlpha ||
            c.op == Op::DrawColor)
            out.push_back(static_cast<uint32_t>(c.op) << 24 ^ static_cast<uint32_t>(c.blend) << 20 ^
                          (static_cast<uint32_t>(c.color.r) << 16 | c.color.g << 8 | c.color.b) ^
                          static_cast<uint32_t>(c.color.a) << 12);
    return out;
}

// Runs `frame` (drawing through `sdl`) until the scene is at its steady state: at least
// `minFrames`, then until two frames `apart` frames from each other set the same texture states
// (TextureStates), at most `maxFrames` in all. The number of frames run.
template <typename Frame>
int WarmUpToSteadyState(engine::SdlRenderer& sdl, Frame&& frame, int minFrames = 120, int apart = 30,
                        int maxFrames = 900) {
    int n = 0;
    for (; n < minFrames; ++n) frame();
    std::vector<uint32_t> last;
    bool haveLast = false;
    while (n < maxFrames) {
        engine::SdlCallLog log;
        sdl.SetCallLog(&log);
        frame();
        sdl.SetCallLog(nullptr);
        ++n;
        std::vector<uint32_t> now = TextureStates(log);
        if (haveLast && now == last) break;
        last = std::move(now);
        haveLast = true;
        for (int k = 1; k < apart && n < maxFrames; ++k, ++n) frame();
    }
    return n;
}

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

// Several frames of a moving scene replayed bare, one after another: each frame's own SDL calls,
// drawn from textures shared by all of them (one for each picture version the logs list, made
// when first seen), each set to the state its frame found it in before that frame's calls.
class SdlFramesReplay {
  public:
    SdlFramesReplay(int w, int h) {
        m_target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        m_renderer = m_target ? SDL_CreateSoftwareRenderer(m_target) : nullptr;
        if (!m_renderer) m_error = std::string("cannot make the replay's renderer: ") + SDL_GetError();
    }
    ~SdlFramesReplay() {
        for (auto& [key, tex] : m_pool) SDL_DestroyTexture(tex);
        if (m_renderer) SDL_DestroyRenderer(m_renderer);
        if (m_target) SDL_FreeSurface(m_target);
    }
    SdlFramesReplay(const SdlFramesReplay&) = delete;
    SdlFramesReplay& operator=(const SdlFramesReplay&) = delete;
    const std::string& Error() const { return m_error; }
    size_t Frames() const { return m_frames.size(); }

    // Adds the frame `log` recorded; false (Error says why) when it cannot be replayed.
    bool Add(const engine::SdlCallLog& log) {
        if (!m_renderer) return false;
        Frame f{log.calls, log.vertices, log.indices, {}};
        std::unordered_map<SDL_Texture*, SDL_Texture*> own;
        std::vector<uint8_t> argb;
        for (const engine::SdlCallLog::Texture& t : log.textures) {
            const engine::Image& img = *t.image;
            const uint64_t key = uint64_t{img.Id()} << 32 | img.Version();
            SDL_Texture*& tex = m_pool[key];
            if (!tex) {
                tex = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                        img.Width(), img.Height());
                if (!tex) {
                    m_error = std::string("cannot make a replay texture: ") + SDL_GetError();
                    return false;
                }
                argb.resize(static_cast<size_t>(img.Width()) * img.Height() * 4);
                SDL_ConvertPixels(img.Width(), img.Height(), SDL_PIXELFORMAT_RGBA32, img.Data(),
                                  img.Width() * 4, SDL_PIXELFORMAT_ARGB8888, argb.data(), img.Width() * 4);
                SDL_UpdateTexture(tex, nullptr, argb.data(), img.Width() * 4);
            }
            own[t.texture] = tex;
            f.start.push_back({tex, t});
        }
        for (engine::SdlCall& c : f.calls)
            if (c.texture) {
                auto it = own.find(c.texture);
                if (it == own.end()) {
                    m_error = "the log draws from a texture it does not list";
                    return false;
                }
                c.texture = it->second;
            }
        m_frames.push_back(std::move(f));
        return true;
    }
    // Sets frame i's textures as the frame found them (not part of drawing it).
    void Prepare(size_t i) {
        for (const auto& [tex, t] : m_frames[i].start) {
            SDL_SetTextureScaleMode(tex, t.scale);
            SDL_SetTextureBlendMode(tex, t.blend);
            SDL_SetTextureColorMod(tex, t.mod.r, t.mod.g, t.mod.b);
            SDL_SetTextureAlphaMod(tex, t.mod.a);
        }
    }
    // Frame i: every call it recorded, in order.
    void Draw(size_t i) {
        const Frame& f = m_frames[i];
        for (const engine::SdlCall& c : f.calls) RunSdlCall(m_renderer, c, f.vertices, f.indices);
    }
    bool SamePicture(const engine::Image& engineFrame) {
        return TargetHolds(m_renderer, m_target, engineFrame);
    }
    double ScreensWritten(size_t i) const {
        const Frame& f = m_frames[i];
        return ::ScreensWritten(f.calls, f.vertices, f.indices, m_target->w, m_target->h);
    }

  private:
    struct Frame {
        std::vector<engine::SdlCall> calls;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        std::vector<std::pair<SDL_Texture*, engine::SdlCallLog::Texture>> start;
    };
    std::vector<Frame> m_frames;
    std::unordered_map<uint64_t, SDL_Texture*> m_pool;
    SDL_Surface* m_target = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    std::string m_error;
};

// Memory's own speed on this machine, for the floor of a frame: a memset and a memcpy of a
// frame-sized buffer (w x h x 4 bytes), each timed once a call.
class FrameMemory {
  public:
    FrameMemory(int w, int h) : m_a(static_cast<size_t>(w) * h * 4, 1), m_b(m_a.size(), 2) {}
    double SetSeconds() {
        const auto t0 = std::chrono::steady_clock::now();
        std::memset(m_a.data(), ++m_fill, m_a.size());
        benchmark::DoNotOptimize(m_a.data());
        benchmark::ClobberMemory();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    double CopySeconds() {
        const auto t0 = std::chrono::steady_clock::now();
        std::memcpy(m_b.data(), m_a.data(), m_a.size());
        benchmark::DoNotOptimize(m_b.data());
        benchmark::ClobberMemory();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }

  private:
    std::vector<uint8_t> m_a, m_b;
    uint8_t m_fill = 0;
};

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}
