#include "engine/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/SdlRenderer.h"

namespace engine {
namespace {
// The GL driver's own name of the renderer SDL made ("llvmpipe (LLVM 15.0.6, 256 bits)"), or
// empty when it is no GL renderer or does not say. SDL leaves its GL context current.
std::string GlDriverName(const SDL_RendererInfo& info) {
    if (SDL_strncasecmp(info.name, "opengl", 6) != 0) return {};
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned GL_RENDERER = 0x1F01;
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = get ? get(GL_RENDERER) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : std::string{};
}
}  // namespace

bool Renderer::IsSoftwareRasteriser(std::string_view glDriver) {
    std::string lower(glDriver);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    for (const char* name : {"llvmpipe", "softpipe", "swiftshader"})
        if (lower.find(name) != std::string::npos) return true;
    return false;
}

Renderer::Renderer() = default;

Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::CreateForWindow(SDL_Window* window, bool vsync) {
    if (!window) {
        Log("cannot create a renderer: no window");
        return nullptr;
    }
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags);
    bool software = false;
    if (!r) {
        Logf("no accelerated renderer ({}); drawing in software", SDL_GetError());
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        software = true;
    }
    if (!r) {
        Logf("cannot create a renderer: {}", SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) == 0) software = software || (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // A GL driver that rasterises on the CPU costs more a frame than SDL's own software renderer,
    // and none of the software renderer's kept pictures apply to it: without a GPU, SDL's software
    // renderer draws, unless SDL_RENDER_DRIVER names the renderer to use.
    const std::string driver = software ? std::string{} : GlDriverName(info);
    const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (!driver.empty() && IsSoftwareRasteriser(driver) && !(named && *named)) {
        SDL_DestroyRenderer(r);
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!r) {
            Logf("cannot create the software renderer: {}", SDL_GetError());
            return nullptr;
        }
        Logf("renderer: software (the GL driver, {}, rasterises on the CPU)", driver);
        return std::make_unique<SdlRenderer>(r, nullptr, true);
    }
    Logf("renderer: {}{}", software ? std::string("software") : std::string(info.name),
         driver.empty() ? std::string{} : " (" + driver + ")");
    return std::make_unique<SdlRenderer>(r, nullptr, software);
}

std::unique_ptr<Renderer> Renderer::CreateHeadless(int w, int h) {
    if (w <= 0 || h <= 0) {
        Logf("cannot create a {}x{} off-screen surface", w, h);
        return nullptr;
    }
    SDL_Surface* surface = SdlRenderer::MakeTarget(w, h, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        Logf("cannot create a {}x{} off-screen surface: {}", w, h, SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    if (!r) {
        Logf("cannot create the software renderer: {}", SDL_GetError());
        // The pixel block from MakeTarget hangs on the surface and SDL_FreeSurface alone would
        // leak it, so FreeTarget releases both.
        SdlRenderer::FreeTarget(surface);
        return nullptr;
    }
    return std::make_unique<SdlRenderer>(r, surface, true);
}

bool Renderer::CaptureToPng(const std::string& path) {
    std::shared_ptr<Image> img = Capture();
    if (!img) {
        Log("cannot write picture " + path + ": the frame could not be read");
        return false;
    }
    return img->SavePng(path);
}

}  // namespace engine
