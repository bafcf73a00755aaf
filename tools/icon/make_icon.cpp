// make_icon: the application icon of the desktop package, composed from the game's own pictures
// (a belt with items, the green bin with its sign and an apple dropping in) on the slate floor colour.
// Writes packaging/icons/<size>/org.sortline.sortline.png for every size the package installs, and
// the window icon, RESOURCES_DIR/Icon/org.sortline.sortline.png.
//
//   make_icon [RESOURCES_DIR [OUT_DIR]]   (defaults: the source tree's resources/ and packaging/icons)
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "tools/pictures/Pictures.h"
#include "tools/pictures/Raster.h"

namespace fs = std::filesystem;
using namespace pictures;

namespace {

constexpr int kMaster = 1024;  // drawn once at this size, then area-filtered down
constexpr int kSizes[] = {48, 64, 128, 256, 512};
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
