#include "engine/render/Renderer.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/render/SdlRenderer.h"

namespace engine {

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
