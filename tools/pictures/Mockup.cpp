// A mock play screen at the 1080 x 1920 reference, assembled from the generated pictures the way
// the game places them, to judge sizes and contrast together.
#include <map>

#include "tools/pictures/Pictures.h"

namespace pictures {

// Builds the scene back to front, so the call order is the layer order. The map holds pointers
// into `all`, which is only read here. `at` throws std::out_of_range when a path is not in the
// set, so renaming a picture means changing its path here too.
Canvas Mockup(const Pictures& all) {
    std::map<std::string, const Canvas*> by;
    for (const auto& p : all) by[p.path] = &p.image;
    auto get = [&](const std::string& k) -> const Canvas& { return *by.at(k); };
    const int w = 1080, h = 1920;
    Canvas c(w, h);
    const Canvas& floor = get("Sprites/Field/floor_tile.png");
    for (int y = 0; y < h; y += floor.H())
        for (int x = 0; x < w; x += floor.W()) c.Draw(floor, x, y);
    // World (x, y) to pixels: origin at the centre, y up, 100 px per unit.
    auto px = [](float wx, float wy) { return V2{540 + wx * 100, 960 - wy * 100}; };
    // A vertical belt at x = -1.6, width 3, and a horizontal one at y = -3.
    auto belt = [&](V2 centre, bool vertical) {
        const Canvas& body = get("Sprites/Field/belt_body.png");
        const Canvas& shadow = get("Sprites/Field/belt_shadow.png");
        // For the belt at world (-1.6, 0) this gives pixel (380, 960), so the 300 px wide belt
        // starts at x = 230, y = 100.
        V2 p = px(centre.x, centre.y);
        if (vertical) {
            for (int y = 0; y < 1720; y += shadow.H()) c.Draw(shadow, int(p.x - 150 + 50), int(p.y - 860 + y));
            for (int y = 0; y < 1720; y += body.H()) c.Draw(body, int(p.x - 150), int(p.y - 860 + y));
            c.Draw(get("Sprites/Field/belt_gate.png"), int(p.x - 162), int(p.y - 760 - 100));
            c.Draw(get("Sprites/Field/belt_lamp_on.png"), int(p.x - 40), int(p.y - 860 + 70 - 40));
        }
    };
    belt({-1.6f, 0}, true);
    const char* bins[3] = {"red", "green", "yellow"};
    const char* signs[3] = {"Red/00_Battery.png", "Green/01_Banana.png", "Yellow/07_SodaCan.png"};
    for (int i = 0; i < 3; ++i) {
        // The three bins land at x = 820 and y = 510, 930 and 1350, 420 px apart.
        V2 p = px(2.8f, 4.5f - i * 4.2f);
        const Canvas& bin = get(std::string("Sprites/Field/bin_") + bins[i] + ".png");
        c.Draw(bin, int(p.x - 130), int(p.y - 135));
        c.DrawScaled(get(signs[i]), p.x - 52, p.y - 48, 104, 104);
        // Slots start at the bin's left edge, 80 px above its top, one every 66 px.
        for (int k = 0; k < 4; ++k) c.Draw(get("Sprites/Field/crate_slot.png"), int(p.x - 130 + k * 66), int(p.y - 215));
    }
    V2 lb = px(2.8f, -7.0f);
    c.Draw(get("Sprites/Field/lot_bag.png"), int(lb.x - 140), int(lb.y - 145));
    const char* items[4] = {"Orange/01_Newspaper.png", "Purple/01_WineGlass.png", "Red/05_Radio.png",
                            "LotBag/GreenCoin.png"};
    for (int i = 0; i < 4; ++i) {
        V2 p = px(-1.6f, 5.0f - i * 3.5f);
        // Drawn before the item and set 12 px right of and 14 px below it, so a sliver shows.
        c.DrawScaled(get("Sprites/Field/item_shadow.png"), p.x - 40 + 10, p.y - 40 + 12, 83, 83);
        // The boost mark goes under its item, while the drag mark below goes over.
        if (i == 3) c.DrawScaled(get("Sprites/Field/boost_indication.png"), p.x - 58, p.y - 58, 117, 117);
        c.DrawScaled(get(items[i]), p.x - 42, p.y - 42, 83, 83);
        if (i == 0) c.DrawScaled(get("Sprites/Field/drag_indication.png"), p.x - 58, p.y - 58, 117, 117);
    }
    // HUD band and boost tray.
    c.Draw(get("Sprites/UI/coin_panel.png"), 680, 20);
    c.DrawScaled(get("Sprites/UI/coin.png"), 690, 25, 100, 100);
    c.DrawScaled(get("Sprites/UI/button_pause.png"), 20, 10, 130, 130);
    // Liquid first, then the bottle in the same rectangle, so the glass lies over it.
    c.DrawScaled(get("Sprites/UI/potion_liquid.png"), 200, 20, 85, 112);
    c.DrawScaled(get("Sprites/UI/potion_bottle.png"), 200, 20, 85, 112);
    // Slots 136 wide every 156 px run from x = 160 to 920, centred on 540.
    for (int i = 0; i < 5; ++i) c.DrawScaled(get("Sprites/UI/boost_slot.png"), 160 + i * 156, 1780, 136, 136);
    // A 120 px icon inset by 8 fills the 136 px slot evenly.
    c.DrawScaled(get("Sprites/UI/boost_wild_card.png"), 160 + 8, 1788, 120, 120);
    c.DrawScaled(get("Sprites/UI/boost_break_machine.png"), 316 + 8, 1788, 120, 120);
    c.DrawScaled(get("Sprites/UI/praise_banner.png"), 140, 700, 800, 191);
    c.DrawScaled(get("Sprites/UI/hand_pointer.png"), 420, 520, 150, 183);
    return c;
}

}  // namespace pictures
