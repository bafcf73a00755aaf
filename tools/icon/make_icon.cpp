// make_icon: the application icon of the desktop package, composed from the game's own pictures
// (a belt with items, the green bin with its sign and an apple dropping in) on the slate floor colour.
// Writes packaging/icons/<size>/org.sortline.sortline.png for every size the package installs, the
// scalable icon packaging/icons/scalable/org.sortline.sortline.svg (the same scene drawn in vector
// shapes: the belt, the bin and the apple in the game's colours) and the window icon,
// RESOURCES_DIR/Icon/org.sortline.sortline.png.
//
//   make_icon [RESOURCES_DIR [OUT_DIR]]   (defaults: the source tree's resources/ and packaging/icons)
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tools/pictures/Pictures.h"
#include "tools/pictures/Raster.h"

namespace fs = std::filesystem;
using namespace pictures;

namespace {

constexpr int kMaster = 1024;  // drawn once at this size, then area-filtered down
constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};
constexpr int kWindowIconSize = 128;
constexpr const char* kAppId = "org.sortline.sortline";

// A PNG of the resources as a premultiplied canvas.
std::optional<Canvas> LoadPicture(const fs::path& path) {
    SDL_Surface* raw = IMG_Load(path.string().c_str());
    if (!raw) {
        std::fprintf(stderr, "make_icon: cannot read %s: %s\n", path.string().c_str(), IMG_GetError());
        return std::nullopt;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return std::nullopt;
    Canvas c(s->w, s->h);
    const auto* px = static_cast<const uint8_t*>(s->pixels);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const uint8_t* p = px + y * s->pitch + x * 4;
            float a = p[3] / 255.0f;
            float* o = c.At(x, y);
            for (int k = 0; k < 3; ++k) o[k] = p[k] / 255.0f * a;
            o[3] = a;
        }
    SDL_FreeSurface(s);
    return c;
}

// Draws a picture fitted to width w (height kept in proportion), centred on (cx, cy).
void Place(Canvas& dst, const Canvas& src, float cx, float cy, float w) {
    float h = w * src.H() / src.W();
    dst.DrawScaled(src, cx - w / 2, cy - h / 2, w, h);
}

Canvas Rotated(const Canvas& src, float deg) {
    int side = int(std::ceil(std::hypot(src.W(), src.H())));
    Canvas out(side, side);
    const float rad = deg * 3.14159265f / 180.0f, cs = std::cos(rad), sn = std::sin(rad);
    const float cx = side / 2.0f, cy = side / 2.0f, sx = src.W() / 2.0f, sy = src.H() / 2.0f;
    // Four samples a pixel, bilinear each: enough for a picture that is then scaled down.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (int s = 0; s < 4; ++s) {
                float px = x + 0.25f + 0.5f * (s & 1) - cx, py = y + 0.25f + 0.5f * (s >> 1) - cy;
                float u = cs * px + sn * py + sx - 0.5f, v = -sn * px + cs * py + sy - 0.5f;
                int u0 = int(std::floor(u)), v0 = int(std::floor(v));
                float fu = u - u0, fv = v - v0;
                for (int k = 0; k < 4; ++k) {
                    int uu = u0 + (k & 1), vv = v0 + (k >> 1);
                    if (uu < 0 || vv < 0 || uu >= src.W() || vv >= src.H()) continue;
                    float wgt = ((k & 1) ? fu : 1 - fu) * ((k >> 1) ? fv : 1 - fv);
                    const float* p = src.At(uu, vv);
                    for (int c = 0; c < 4; ++c) acc[c] += p[c] * wgt;
                }
            }
            float* o = out.At(x, y);
            for (int c = 0; c < 4; ++c) o[c] = acc[c] / 4;
        }
    return out;
}

std::optional<Canvas> Compose(const fs::path& res) {
    auto belt = LoadPicture(res / "Sprites/Field/belt_body.png");
    auto bin = LoadPicture(res / "Sprites/Field/bin_green.png");
    auto apple = LoadPicture(res / "Green/00_Apple.png");
    auto box = LoadPicture(res / "Orange/00_CardboardBox.png");
    auto bottle = LoadPicture(res / "Purple/00_ChampagneBottle.png");
    if (!belt || !bin || !apple || !box || !bottle) return std::nullopt;

    const float S = kMaster / 512.0f;  // layout below in 512 units
    Canvas c(kMaster, kMaster);

    // The tile: slate floor, lighter at the top, a darker outline, rounded like every panel.
    const Shape tile = RoundRect(24 * S, 24 * S, 488 * S, 488 * S, 96 * S);
    FillOutlined(c, tile, Linear({0, 24 * S}, Rgb(62, 80, 88), {0, 488 * S}, Rgb(32, 42, 47)),
                 Rgb(20, 27, 30), 10 * S);

    // A belt across the upper half, clipped to the tile, carrying two items of other colours.
    Canvas band(kMaster, kMaster);
    band.DrawScaled(*belt, 0, 96 * S, float(kMaster), 132 * S);
    band.Clip(Grow(tile, -10 * S));
    c.Draw(WithShadow(band, 0, 8 * S, 10 * S), 0, 0);
    Place(c, *box, 92 * S, 160 * S, 112 * S);
    Place(c, *bottle, 420 * S, 160 * S, 112 * S);

    // The green bin in front with the apple as its sign, and an apple dropping in.
    Canvas front(kMaster, kMaster);
    Place(front, *bin, 256 * S, 352 * S, 236 * S);
    Place(front, *apple, 256 * S, 372 * S, 96 * S);
    Place(front, Rotated(*apple, 16.0f), 262 * S, 196 * S, 200 * S);
    c.Draw(HouseShadow(front, 2 * S), 0, 0);
    return c;
}

// The scalable icon: the composition of Compose() in the same 512-unit layout, each picture
// redrawn as flat shapes in the colours of the game (the slate tile, the grey belt with its
// rollers, the green bin with its lighter rim, the red apple with its leaf), outlines in a darker
// shade of the fill and one soft shadow, as every picture of the game has.
std::string ScalableIcon() {
    return R"svg(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">
  <defs>
    <linearGradient id="floor" x1="0" y1="24" x2="0" y2="488" gradientUnits="userSpaceOnUse">
      <stop offset="0" stop-color="#3e5058"/>
      <stop offset="1" stop-color="#202a2f"/>
    </linearGradient>
    <linearGradient id="bin" x1="0" y1="270" x2="0" y2="460" gradientUnits="userSpaceOnUse">
      <stop offset="0" stop-color="#3fae0a"/>
      <stop offset="1" stop-color="#2a7703"/>
    </linearGradient>
    <radialGradient id="apple" cx="240" cy="180" r="90" gradientUnits="userSpaceOnUse">
      <stop offset="0" stop-color="#ff5a4e"/>
      <stop offset="1" stop-color="#b81810"/>
    </radialGradient>
    <clipPath id="tile">
      <rect x="34" y="34" width="444" height="444" rx="86"/>
    </clipPath>
    <filter id="shadow" x="-10%" y="-10%" width="130%" height="130%">
      <feGaussianBlur in="SourceAlpha" stdDeviation="6"/>
      <feOffset dx="4" dy="6"/>
      <feComponentTransfer><feFuncA type="linear" slope="0.35"/></feComponentTransfer>
      <feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge>
    </filter>
  </defs>
  <rect x="24" y="24" width="464" height="464" rx="96" fill="url(#floor)" stroke="#141b1e" stroke-width="10"/>
  <g clip-path="url(#tile)">
    <g filter="url(#shadow)">
      <rect x="0" y="96" width="512" height="132" fill="#8a9096"/>
      <rect x="0" y="96" width="512" height="10" fill="#b4babf"/>
      <rect x="0" y="218" width="512" height="10" fill="#5c6267"/>
      <g fill="#6c7277">
        <rect x="20" y="112" width="14" height="100" rx="7"/>
        <rect x="84" y="112" width="14" height="100" rx="7"/>
        <rect x="148" y="112" width="14" height="100" rx="7"/>
        <rect x="212" y="112" width="14" height="100" rx="7"/>
        <rect x="276" y="112" width="14" height="100" rx="7"/>
        <rect x="340" y="112" width="14" height="100" rx="7"/>
        <rect x="404" y="112" width="14" height="100" rx="7"/>
        <rect x="468" y="112" width="14" height="100" rx="7"/>
      </g>
    </g>
    <g filter="url(#shadow)">
      <rect x="50" y="124" width="84" height="72" rx="10" fill="#c98a4a" stroke="#8a5a2a" stroke-width="5"/>
      <path d="M50 148 H134 M92 124 V148" stroke="#8a5a2a" stroke-width="5" fill="none"/>
      <path d="M408 104 h24 v34 q22 14 22 40 v60 q0 10 -10 10 h-48 q-10 0 -10 -10 v-60 q0 -26 22 -40 z"
            fill="#6a0bb5" stroke="#3f066d" stroke-width="5" stroke-linejoin="round"/>
      <rect x="404" y="96" width="32" height="14" rx="4" fill="#ffc400" stroke="#a87f00" stroke-width="4"/>
    </g>
  </g>
  <g filter="url(#shadow)">
    <rect x="146" y="270" width="220" height="186" rx="26" fill="url(#bin)" stroke="#1d5202" stroke-width="6"/>
    <rect x="134" y="256" width="244" height="40" rx="16" fill="#5fc22a" stroke="#1d5202" stroke-width="6"/>
    <g transform="translate(256 378)">
      <circle r="38" fill="#ffffff" fill-opacity="0.95" stroke="#1d5202" stroke-width="4"/>
      <path d="M0 -16 C-14 -30 -34 -20 -30 2 C-27 22 -12 32 0 26 C12 32 27 22 30 2 C34 -20 14 -30 0 -16 Z"
            fill="#e01c14" stroke="#8c0f0a" stroke-width="3"/>
      <path d="M0 -16 Q2 -26 10 -32" stroke="#5a3a1a" stroke-width="4" fill="none" stroke-linecap="round"/>
    </g>
  </g>
  <g filter="url(#shadow)" transform="translate(262 196) rotate(16)">
    <path d="M0 -40 C-36 -76 -86 -50 -76 6 C-68 56 -30 82 0 66 C30 82 68 56 76 6 C86 -50 36 -76 0 -40 Z"
          fill="url(#apple)" stroke="#8c0f0a" stroke-width="6"/>
    <ellipse cx="-34" cy="-16" rx="12" ry="22" fill="#ffffff" fill-opacity="0.35" transform="rotate(20 -34 -16)"/>
    <path d="M0 -40 Q4 -64 22 -80" stroke="#5a3a1a" stroke-width="9" fill="none" stroke-linecap="round"/>
    <path d="M10 -62 C26 -92 60 -90 70 -80 C56 -60 30 -54 10 -62 Z" fill="#349304" stroke="#1d5202" stroke-width="5"/>
  </g>
</svg>
)svg";
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path res = argc > 1 ? fs::path(argv[1]) : fs::path(SORTLINE_SOURCE_DIR) / "resources";
    const fs::path out = argc > 2 ? fs::path(argv[2]) : fs::path(SORTLINE_SOURCE_DIR) / "packaging/icons";
    if (SDL_Init(0) != 0 || (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        std::fprintf(stderr, "make_icon: SDL_image has no PNG support\n");
        return 1;
    }
    auto master = Compose(res);
    if (!master) return 1;
    int rc = 0;
    for (int size : kSizes) {
        fs::path dir = out / std::to_string(size);
        std::error_code ec;
        fs::create_directories(dir, ec);
        fs::path file = dir / (std::string(kAppId) + ".png");
        if (!Resample(*master, size, size).SavePng(file.string()))
            rc = 1;
        else
            std::printf("%s\n", file.string().c_str());
    }
    {
        fs::path dir = out / "scalable";
        std::error_code ec;
        fs::create_directories(dir, ec);
        fs::path file = dir / (std::string(kAppId) + ".svg");
        std::ofstream svg(file, std::ios::binary);
        svg << ScalableIcon();
        if (!svg.flush())
            rc = 1;
        else
            std::printf("%s\n", file.string().c_str());
    }
    // The window icon the game sets at run time, among its resources.
    const fs::path windowIcon = res / "Icon" / (std::string(kAppId) + ".png");
    std::error_code ec;
    fs::create_directories(windowIcon.parent_path(), ec);
    if (!Resample(*master, kWindowIconSize, kWindowIconSize).SavePng(windowIcon.string()))
        rc = 1;
    else
        std::printf("%s\n", windowIcon.string().c_str());
    IMG_Quit();
    SDL_Quit();
    return rc;
}
