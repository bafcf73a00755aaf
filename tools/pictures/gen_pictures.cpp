// gen_pictures: draws every picture of the game and writes them under the resource folder.
//
//   gen_pictures [--out RESOURCES_DIR] [--sheet CONTACT_SHEET.png] [--only PREFIX] [--mockup FILE.png]
//
// --only limits the contact sheet to the pictures whose path starts with PREFIX (handy when
// looking at one group); all pictures are written in any case. --mockup also writes a mock play
// screen assembled from the pictures.
// The output is committed; run this by hand after changing a picture. Old PNGs in the folders it
// owns are removed first, so a renamed picture never leaves a stale file behind (the catalogue
// counts the files of its folders).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/pictures/Pictures.h"

namespace fs = std::filesystem;

#ifndef SORTLINE_SOURCE_DIR
#define SORTLINE_SOURCE_DIR "."
#endif

int main(int argc, char** argv) {
    fs::path outDir = fs::path(SORTLINE_SOURCE_DIR) / "resources";
    fs::path sheet = fs::path(SORTLINE_SOURCE_DIR) / "docs" / "pictures.png";
    std::string only;
    fs::path mockup;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--out" && i + 1 < argc)
            outDir = argv[++i];
        else if (a == "--sheet" && i + 1 < argc)
            sheet = argv[++i];
        else if (a == "--only" && i + 1 < argc)
            only = argv[++i];
        else if (a == "--mockup" && i + 1 < argc)
            mockup = argv[++i];
        else {
            std::fprintf(stderr,
                         "usage: gen_pictures [--out RESOURCES_DIR] [--sheet FILE.png] [--only PREFIX] "
                         "[--mockup FILE.png]\n");
            return 2;
        }
    }
    if (SDL_Init(0) != 0 || TTF_Init() != 0 || (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        std::fprintf(stderr, "SDL start-up failed: %s\n", SDL_GetError());
        return 1;
    }

    pictures::Pictures all;
    pictures::MakeItems(all);
    pictures::MakeField(all);
    pictures::MakeUi(all);
    pictures::MakeEffects(all);
    pictures::MakeGarden(all);
    pictures::MakeSymbols(all);

    for (const char* owned : {"Red", "Green", "Orange", "Yellow", "Purple", "LotBag", "Sprites"}) {
        fs::path dir = outDir / owned;
        if (!fs::exists(dir)) continue;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (e.is_regular_file() && e.path().extension() == ".png") fs::remove(e.path());
    }
    int failed = 0;
    for (const auto& p : all) {
        fs::path target = outDir / p.path;
        fs::create_directories(target.parent_path());
        if (!p.image.SavePng(target.string())) ++failed;
    }
    std::printf("%zu pictures written under %s\n", all.size(), outDir.string().c_str());
    if (!sheet.empty()) {
        fs::create_directories(sheet.parent_path());
        pictures::Pictures shown;
        for (const auto& p : all)
            if (p.path.rfind(only, 0) == 0) shown.push_back(p);
        if (!pictures::ContactSheet(shown).SavePng(sheet.string())) ++failed;
        std::printf("contact sheet %s\n", sheet.string().c_str());
    }
    if (!mockup.empty() && !pictures::Mockup(all).SavePng(mockup.string())) ++failed;
    IMG_Quit();
    TTF_Quit();
    SDL_Quit();
    return failed == 0 ? 0 : 1;
}
