// The contact sheet: every picture twice, on the floor's dark slate and on a light grey, with its
// path underneath, grouped by folder.
#include <algorithm>
#include <cmath>
#include <map>

#include "tools/pictures/Pictures.h"

namespace pictures {
namespace {

// Lays the sheet out in two passes over the same folder groups. The first collects the groups and
// adds up their heights, because the canvas size is fixed when it is constructed. The second walks
// down with a running y, drawing a title and then rows of five cells. Both passes must use the
// same header and row arithmetic, or the drawing drifts from the space reserved.
constexpr int kThumb = 200;
constexpr int kCellW = 2 * kThumb + 40, kCellH = kThumb + 56;
constexpr int kCols = 5;
constexpr int kHeader = 64;

std::string Folder(const std::string& path) {
    auto cut = path.rfind('/');
    return cut == std::string::npos ? "" : path.substr(0, cut);
}

void Thumb(Canvas& sheet, const Canvas& img, int x, int y, Col bg) {
    sheet.Fill(RoundRect(float(x), float(y), float(x + kThumb), float(y + kThumb), 10), bg);
    // Fits the longer side into 188 pixels but never enlarges: 376x100 gets k = 0.5 and is drawn
    // 188x50, inset by 6 and 75.
    float k = std::min(1.0f, float(kThumb - 12) / std::max(img.W(), img.H()));
    float w = img.W() * k, h = img.H() * k;
    sheet.DrawScaled(img, x + (kThumb - w) / 2, y + (kThumb - h) / 2, w, h);
}

}  // namespace

Canvas ContactSheet(const Pictures& all) {
    // Keep the order of the list, grouped by folder in order of first appearance.
    std::vector<std::string> folders;
    // Points into the caller's list, so nothing is copied.
    std::map<std::string, std::vector<const Picture*>> byFolder;
    for (const auto& p : all) {
        std::string f = Folder(p.path);
        // Must run before the insertion below, which creates the key; the map itself would sort
        // folders by name.
        if (!byFolder.count(f)) folders.push_back(f);
        byFolder[f].push_back(&p);
    }
    int height = 16;
    // Rounds rows up: 6 pictures give (6 + 4) / 5 = 2.
    for (const auto& f : folders) height += kHeader + int((byFolder[f].size() + kCols - 1) / kCols) * kCellH;
    Canvas sheet(kCols * kCellW + 16, height);
    sheet.Clear(Rgb(58, 62, 66));
    int y = 16;
    for (const auto& f : folders) {
        Canvas title =
            RenderText("DejaVu Sans", true, 34, f + "  (" + std::to_string(byFolder[f].size()) + ")");
        FillMask(sheet, title, 16, y + 12, Solid(White()));
        y += kHeader;
        const auto& list = byFolder[f];
        for (size_t i = 0; i < list.size(); ++i) {
            int cx = 16 + int(i % kCols) * kCellW, cy = y + int(i / kCols) * kCellH;
            Thumb(sheet, list[i]->image, cx, cy, Slate());
            Thumb(sheet, list[i]->image, cx + kThumb + 8, cy, Rgb(232, 232, 228));
            std::string name = list[i]->path.substr(f.size() + 1);
            name += "  " + std::to_string(list[i]->image.W()) + "x" + std::to_string(list[i]->image.H());
            Canvas label = RenderText("DejaVu Sans", false, 18, name);
            FillMask(sheet, label, cx, cy + kThumb + 8, Solid(Rgb(225, 225, 225)));
        }
        y += int((list.size() + kCols - 1) / kCols) * kCellH;
    }
    return sheet;
}

}  // namespace pictures
