#include "engine/render/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

#include "engine/assets/Assets.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
std::atomic<unsigned> g_nextImageId{1};
std::mutex g_cacheMutex;
std::map<std::string, std::shared_ptr<Sprite>> g_spriteCache;
}  // namespace

// The file's bytes of a picture decoded on demand, and where they came from (for messages).
struct Image::Encoded {
    std::string path;
    std::vector<uint8_t> bytes;
};

namespace {

std::shared_ptr<uint8_t> ZeroedPixels(int w, int h) {
    const size_t n = std::max<size_t>(4, static_cast<size_t>(std::max(w, 0)) * std::max(h, 0) * 4);
    return std::shared_ptr<uint8_t>(new uint8_t[n](), std::default_delete<uint8_t[]>());
}

// The pixels of a surface as tightly packed RGBA8, holding the surface itself when it already is
// (no copy); nullptr when it cannot be converted. Frees `surface` in any case.
std::shared_ptr<uint8_t> AdoptSurface(SDL_Surface* surface) {
    if (!surface) return nullptr;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32 || surface->pitch != surface->w * 4 ||
        SDL_MUSTLOCK(surface)) {
        SDL_Surface* conv = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        if (!conv) return nullptr;
        surface = conv;
        if (surface->pitch != surface->w * 4 || SDL_MUSTLOCK(surface)) {
            SDL_FreeSurface(surface);
            return nullptr;
        }
    }
    std::shared_ptr<SDL_Surface> owner(surface, SDL_FreeSurface);
    return std::shared_ptr<uint8_t>(owner, static_cast<uint8_t*>(surface->pixels));
}

uint32_t BigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Width and height from a PNG's header (signature, then the IHDR chunk); false when the bytes do
// not start like a PNG.
bool PngSize(const std::vector<uint8_t>& b, int& w, int& h) {
    static constexpr uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (b.size() < 33 || std::memcmp(b.data(), SIGNATURE, 8) != 0) return false;
    if (BigEndian32(b.data() + 8) != 13 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) return false;
    const uint32_t pw = BigEndian32(b.data() + 16), ph = BigEndian32(b.data() + 20);
    // PNG allows 2^31 - 1; anything this engine could hold as RGBA8 is far smaller.
    if (pw == 0 || ph == 0 || pw > 16384 || ph > 16384) return false;
    w = static_cast<int>(pw);
    h = static_cast<int>(ph);
    return true;
}

// The picture file's bytes, through the safe reader (a folder, a pipe or a device named like a
// picture is refused at once, never read or waited on).
std::vector<uint8_t> ReadFile(const std::string& path) {
    const std::string data = Assets::ReadFile(path, "picture");
    if (data.empty()) throw AssetError("cannot load picture " + path + ": it is empty");
    return {data.begin(), data.end()};
}

}  // namespace

Image::Image(int w, int h) : Image(w, h, ZeroedPixels(w, h)) {}

Image::Image(int w, int h, std::shared_ptr<uint8_t> pixels)
    : m_w(w), m_h(h), m_pixels(std::move(pixels)), m_data(m_pixels.get()), m_id(g_nextImageId++) {}

Image::~Image() = default;

void Image::Decode() const {
    if (!m_encoded) {
        // Only a picture decoded on demand is ever without pixels.
        m_pixels = ZeroedPixels(m_w, m_h);
        m_data = m_pixels.get();
        return;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(m_encoded->bytes.data(), static_cast<int>(m_encoded->bytes.size()));
    SDL_Surface* surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (surface && (surface->w != m_w || surface->h != m_h)) {
        SDL_FreeSurface(surface);
        surface = nullptr;
        SDL_SetError("its size is not the one its header gives");
    }
    std::shared_ptr<uint8_t> pixels = AdoptSurface(surface);
    if (!pixels) {
        // The header was sound but the rest is not: the picture stays transparent, with one line.
        Logf("cannot decode picture {}: {}", m_encoded->path, IMG_GetError());
        pixels = ZeroedPixels(m_w, m_h);
    }
    m_pixels = std::move(pixels);
    m_data = m_pixels.get();
}

bool Image::ReleasePixels() const {
    if (!m_encoded || m_writable || !m_data) return false;
    m_pixels.reset();
    m_data = nullptr;
    return true;
}

std::shared_ptr<Image> Image::FromSurface(SDL_Surface* surface) {
    if (!surface) return nullptr;
    const int w = surface->w, h = surface->h;
    std::shared_ptr<uint8_t> pixels = AdoptSurface(surface);
    if (!pixels) return nullptr;
    return std::shared_ptr<Image>(new Image(w, h, std::move(pixels)));
}

std::shared_ptr<Image> Image::Load(const std::string& fullPath) {
    auto encoded = std::make_shared<Encoded>();
    encoded->path = fullPath;
    encoded->bytes = ReadFile(fullPath);
    int w = 0, h = 0;
    if (PngSize(encoded->bytes, w, h)) {
        auto img = std::shared_ptr<Image>(new Image(w, h, nullptr));
        img->m_encoded = std::move(encoded);
        return img;
    }
    // Other formats are decoded at once.
    SDL_RWops* rw = SDL_RWFromConstMem(encoded->bytes.data(), static_cast<int>(encoded->bytes.size()));
    SDL_Surface* raw = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!raw) throw AssetError("cannot load picture: " + fullPath + " (" + IMG_GetError() + ")");
    auto img = FromSurface(raw);
    if (!img) throw AssetError("cannot convert picture: " + fullPath);
    return img;
}

namespace {
// An SDL stream that appends what is written to a string: the PNG is encoded in memory and then
// written to the file by us, so that every error of the writing is seen (the image library's own
// file writing does not report a failure to flush, such as a full disk).
size_t SDLCALL AppendToString(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    static_cast<std::string*>(rw->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
    return count;
}
Sint64 SDLCALL StringSize(SDL_RWops* rw) {
    return static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size());
}
Sint64 SDLCALL StringTell(SDL_RWops* rw, Sint64 offset, int whence) {
    return offset == 0 && whence != RW_SEEK_SET ? StringSize(rw) : -1;
}
int SDLCALL StringClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}
}  // namespace

bool Image::SavePng(const std::string& fullPath) const {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(Data()), m_w, m_h, 32, m_w * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        Log("cannot write picture " + fullPath + ": " + SDL_GetError());
        return false;
    }
    std::string png;
    SDL_RWops* rw = SDL_AllocRW();
    int rc = -1;
    if (rw) {
        rw->hidden.unknown.data1 = &png;
        rw->write = AppendToString;
        rw->size = StringSize;
        rw->seek = StringTell;
        rw->close = StringClose;
        rc = IMG_SavePNG_RW(s, rw, 1);
    }
    SDL_FreeSurface(s);
    if (rc != 0) {
        Log("cannot write picture " + fullPath + ": " + IMG_GetError());
        return false;
    }
    std::string error;
    if (!Files::WriteFile(fullPath, png, error)) {
        Log("cannot write picture " + fullPath + ": " + error);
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
