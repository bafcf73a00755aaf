#include "engine/render/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
std::atomic<unsigned> g_nextImageId{1};
std::mutex g_cacheMutex;
std::map<std::string, std::shared_ptr<Sprite>> g_spriteCache;
}  // namespace

Image::Image(int w, int h)
    : m_w(w), m_h(h), m_pixels(static_cast<size_t>(w) * h * 4, 0), m_id(g_nextImageId++) {}
Image::~Image() = default;

std::shared_ptr<Image> Image::Load(const std::string& fullPath) {
    SDL_Surface* raw = IMG_Load(fullPath.c_str());
    if (!raw) throw AssetError("cannot load picture: " + fullPath + " (" + IMG_GetError() + ")");
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!conv) throw AssetError("cannot convert picture: " + fullPath);
    auto img = std::make_shared<Image>(conv->w, conv->h);
    SDL_LockSurface(conv);
    for (int y = 0; y < conv->h; ++y)
        std::memcpy(img->Pixel(0, y), static_cast<uint8_t*>(conv->pixels) + y * conv->pitch, conv->w * 4);
    SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);
    return img;
}

bool Image::SavePng(const std::string& fullPath) const {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(m_pixels.data()), m_w, m_h, 32,
                                                        m_w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        Log("cannot write picture " + fullPath + ": " + SDL_GetError());
        return false;
    }
    int rc = IMG_SavePNG(s, fullPath.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        Log("cannot write picture " + fullPath + ": " + IMG_GetError());
        return false;
    }
    return true;
}

std::shared_ptr<Sprite> Sprite::FromImage(std::shared_ptr<Image> img, std::string name, float ppu) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    s->region = {0, 0, static_cast<float>(img->Width()), static_cast<float>(img->Height())};
    s->image = std::move(img);
    s->pixelsPerUnit = ppu;
    return s;
}

namespace SpriteAssets {

std::shared_ptr<Sprite> Load(const std::string& rel) {
    std::string path = rel;
    if (!std::filesystem::path(path).has_extension()) path += ".png";
    std::lock_guard lock(g_cacheMutex);
    std::string full = Assets::PathOf(path).string();
    if (auto it = g_spriteCache.find(full); it != g_spriteCache.end()) return it->second;
    auto sprite = Sprite::FromImage(Image::Load(full), std::filesystem::path(path).stem().string());
    g_spriteCache[full] = sprite;
    return sprite;
}

std::vector<std::shared_ptr<Sprite>> LoadFolder(const std::string& relFolder) {
    std::vector<std::shared_ptr<Sprite>> out;
    for (const std::string& name : Assets::ListFolder(relFolder, {".png"}))
        out.push_back(Load(relFolder + "/" + name));
    return out;
}

void ClearCache() {
    std::lock_guard lock(g_cacheMutex);
    g_spriteCache.clear();
}

}  // namespace SpriteAssets
}  // namespace engine
