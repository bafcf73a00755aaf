// The UI part: rich-text parsing, canvas scaling, rect geometry, images and canvas groups on real
// pixels of the headless renderer, text fields, grid layout and pointer routing between buttons
// and the play surface.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <optional>

#include "TestUtil.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerSurface.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

using namespace engine;

namespace {

void ExpectNear(Vec2 a, Vec2 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

// ---- rich text -------------------------------------------------------------------------------

struct RunCase {
    const char* name;
    const char* text;
    // Lines as "text|size|bold|RRGGBBAA" runs; an untagged colour is the base colour (white).
    std::vector<std::vector<std::string>> lines;
};

std::string Describe(const TextRun& r) {
    char colour[16];
    std::snprintf(colour, sizeof colour, "%02X%02X%02X%02X", Color::ToByte(r.style.color.r),
                  Color::ToByte(r.style.color.g), Color::ToByte(r.style.color.b),
                  Color::ToByte(r.style.color.a));
    char size[16];
    std::snprintf(size, sizeof size, "%g", r.style.size);
    return r.text + "|" + size + "|" + (r.style.bold ? "b" : "-") + "|" + colour;
}

TEST(RichTextTest, TagsNestingAndMalformedTags) {
    const RunCase cases[] = {
        {"plain", "Level 3", {{"Level 3|32|-|FFFFFFFF"}}},
        {"size then break", "<size=78>X3\n<size=60>+3000", {{"X3|78|-|FFFFFFFF"}, {"+3000|60|-|FFFFFFFF"}}},
        {"colour closes",
         "<color=#FF000080>red</color> rest",
         {{"red|32|-|FF000080", " rest|32|-|FFFFFFFF"}}},
        {"six-digit colour", "<color=#00ff00>g</color>", {{"g|32|-|00FF00FF"}}},
        {"nesting",
         "<b>a<size=10>b<color=#000000FF>c</color>d</size>e</b>f",
         {{"a|32|b|FFFFFFFF", "b|10|b|FFFFFFFF", "c|10|b|000000FF", "d|10|b|FFFFFFFF", "e|32|b|FFFFFFFF",
           "f|32|-|FFFFFFFF"}}},
        {"unclosed runs to the end", "<size=60>+1000", {{"+1000|60|-|FFFFFFFF"}}},
        {"crlf and empty line", "a\r\n\nb", {{"a|32|-|FFFFFFFF"}, {}, {"b|32|-|FFFFFFFF"}}},
        {"unknown tag", "<i>x</i>", {{"<i>x</i>|32|-|FFFFFFFF"}}},
        {"bad number", "<size=big>x", {{"<size=big>x|32|-|FFFFFFFF"}}},
        {"negative size", "<size=-4>x", {{"<size=-4>x|32|-|FFFFFFFF"}}},
        {"bad colour", "<color=#12345>x</color>", {{"<color=#12345>x</color>|32|-|FFFFFFFF"}}},
        {"no closing bracket", "a <b and more", {{"a <b and more|32|-|FFFFFFFF"}}},
        {"close with nothing open", "</b>x</size>", {{"</b>x</size>|32|-|FFFFFFFF"}}},
        {"less-than sign in text", "1 < 2 <b>ok</b>", {{"1 < 2 |32|-|FFFFFFFF", "ok|32|b|FFFFFFFF"}}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto lines = ParseRichText(c.text, TextStyle{});
        ASSERT_EQ(lines.size(), c.lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            std::vector<std::string> got;
            for (const TextRun& r : lines[i].runs) got.push_back(Describe(r));
            EXPECT_EQ(got, c.lines[i]) << "line " << i;
        }
    }
}

TEST(RichTextTest, PlainModeKeepsTagsAsCharacters) {
    const auto lines = ParseRichText("<b>x</b>\ny", TextStyle{}, false);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(PlainText(lines), "<b>x</b>\ny");
    EXPECT_FALSE(lines[0].runs[0].style.bold);
    EXPECT_EQ(PlainText(ParseRichText("<color=#FFFFFFFF>CRATE\nCOMPLETE\n</color>+3000", TextStyle{})),
              "CRATE\nCOMPLETE\n+3000");
}

// ---- canvas geometry -------------------------------------------------------------------------

class CanvasTest : public ::testing::Test {
  protected:
    Canvas* MakeCanvas(Vec2 screen, float match = 0) {
        scene.SetScreenSize(screen);
        GameObject* go = scene.Create("Canvas");
        Canvas* c = go->AddComponent<Canvas>();
        c->SetMatchWidthOrHeight(match);
        return c;
    }
    RectTransform* MakeRect(GameObject* parent, Vec2 pos, Vec2 size, const char* name = "Rect") {
        GameObject* go = scene.Create(name, parent);
        auto* r = go->AddComponent<RectTransform>(size);
        r->SetAnchoredPosition(pos);
        return r;
    }

    Scene scene;
};

TEST_F(CanvasTest, ScaleFactorFitsWidthOrHeight) {
    struct Case {
        Vec2 screen;
        float match;
        float factor;
    };
    const Case cases[] = {
        {{1080, 1920}, 0, 1},
        {{1080, 1920}, 1, 1},
        {{540, 960}, 0, 0.5f},
        {{540, 960}, 1, 0.5f},
        {{1536, 2048}, 0, 1536.0f / 1080},
        {{1536, 2048}, 1, 2048.0f / 1920},
        // Halfway blends the two in log space: sqrt(1.4222 * 1.0667).
        {{1536, 2048}, 0.5f, std::sqrt((1536.0f / 1080) * (2048.0f / 1920))},
        {{1080, 2340}, 0, 1},
        {{1080, 2340}, 1, 2340.0f / 1920},
    };
    Canvas* c = MakeCanvas({1080, 1920});
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.screen.x << "x" << k.screen.y << " match " << k.match);
        scene.SetScreenSize(k.screen);
        c->SetMatchWidthOrHeight(k.match);
        EXPECT_NEAR(c->ScaleFactor(), k.factor, 1e-4f);
        ExpectNear(c->Size(), k.screen / k.factor, 0.05f);
        // The screen centre is the canvas origin; canvas y runs up.
        ExpectNear(c->CanvasToScreen({0, 0}), k.screen * 0.5f);
        ExpectNear(c->ScreenToCanvas(c->CanvasToScreen({100, 200})), {100, 200}, 0.01f);
        EXPECT_GT(c->CanvasToScreen({0, 0}).y, c->CanvasToScreen({0, 100}).y);
    }
}

TEST_F(CanvasTest, RectCornersAnchorsAndHitTest) {
    Canvas* c = MakeCanvas({540, 960});  // scale 0.5
    RectTransform* panel = MakeRect(c->gameObject(), {100, -200}, {400, 300}, "Panel");
    Vec2 k[4];
    panel->ScreenCorners(k);
    // Centre at canvas (100, -200) -> screen (270 + 50, 480 + 100); half size (100, 75) pixels.
    ExpectNear(k[0], {220, 505});
    ExpectNear(k[1], {420, 505});
    ExpectNear(k[2], {420, 655});
    ExpectNear(k[3], {220, 655});

    // A child anchored to the middle of the panel's top edge, pivot at its own top.
    RectTransform* title = MakeRect(panel->gameObject(), {0, -10}, {200, 40}, "Title");
    title->SetAnchor({0.5f, 1});
    title->SetPivot({0.5f, 1});
    title->ScreenCorners(k);
    ExpectNear(k[0], {270, 505 + 5});
    ExpectNear(k[2], {370, 505 + 25});
    ExpectNear(title->CanvasPosition(), {100, -200 + 150 - 10});

    // Filling the parent, less 20 units on each axis.
    RectTransform* inner = MakeRect(panel->gameObject(), {0, 0}, {-20, -20}, "Inner");
    inner->SetFillParent(true);
    ExpectNear(inner->Size(), {380, 280});
    inner->ScreenCorners(k);
    ExpectNear(k[0], {225, 510});

    EXPECT_TRUE(panel->ContainsScreenPoint({221, 506}));
    EXPECT_FALSE(panel->ContainsScreenPoint({219, 506}));
    // Rotated a quarter turn the panel is 150 px wide and 200 px tall about the same centre.
    panel->transform().SetLocalRotation(90);
    EXPECT_TRUE(panel->ContainsScreenPoint({320, 490}));
    EXPECT_FALSE(panel->ContainsScreenPoint({230, 580}));
    // Scaled to nothing it holds no point.
    panel->transform().SetLocalRotation(0);
    panel->transform().SetLocalScale(0);
    EXPECT_FALSE(panel->ContainsScreenPoint({320, 580}));
}

TEST_F(CanvasTest, GridLayoutPlacesActiveChildrenRowByRowCentred) {
    Canvas* c = MakeCanvas({1080, 1920});
    RectTransform* holder = MakeRect(c->gameObject(), {0, 0}, {1000, 1000}, "Grid");
    auto* grid = holder->gameObject()->AddComponent<GridLayout>();
    grid->SetCellSize({200, 100});
    grid->SetSpacing({20, 10});
    grid->SetColumns(3);
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(MakeRect(holder->gameObject(), {0, 0}, {1, 1}));
    cells[1]->gameObject()->SetActive(false);  // skipped: the others close up
    grid->Layout();
    // 3 columns of 200 with 20 between = 660 wide; 2 rows of 100 with 10 between = 210 high.
    ExpectNear(cells[0]->AnchoredPosition(), {-220, 55});
    ExpectNear(cells[2]->AnchoredPosition(), {0, 55});
    ExpectNear(cells[3]->AnchoredPosition(), {220, 55});
    ExpectNear(cells[4]->AnchoredPosition(), {-220, -55});
    ExpectNear(cells[4]->Size(), {200, 100});
}

TEST_F(CanvasTest, GridLayoutRowLengthsCentreEachRow) {
    Canvas* c = MakeCanvas({1080, 1920});
    RectTransform* holder = MakeRect(c->gameObject(), {0, 0}, {1000, 1000}, "Grid");
    auto* grid = holder->gameObject()->AddComponent<GridLayout>();
    grid->SetCellSize({200, 100});
    grid->SetSpacing({20, 10});
    grid->SetColumns(3);
    grid->SetRowLengths({3, 4, 3});
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 10; ++i) cells.push_back(MakeRect(holder->gameObject(), {0, 0}, {1, 1}));
    grid->Layout();
    // Rows of 3, 4 and 3, each centred; 3 rows of 100 with 10 between = 320 high.
    ExpectNear(cells[0]->AnchoredPosition(), {-220, 110});
    ExpectNear(cells[2]->AnchoredPosition(), {220, 110});
    ExpectNear(cells[3]->AnchoredPosition(), {-330, 0});
    ExpectNear(cells[6]->AnchoredPosition(), {330, 0});
    ExpectNear(cells[7]->AnchoredPosition(), {-220, -110});
    ExpectNear(cells[9]->AnchoredPosition(), {220, -110});
    // Children beyond the rows given go on in rows of the column count.
    cells.push_back(MakeRect(holder->gameObject(), {0, 0}, {1, 1}));
    grid->Layout();
    ExpectNear(cells[10]->AnchoredPosition(), {0, -165});
}

// ---- pixels ----------------------------------------------------------------------------------

struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

// A headless 100 x 100 renderer (pinned: the pixel tests rely on the software rasteriser), cleared
// to black, with a canvas whose reference is the same size (one canvas unit = one pixel).
class UiPixelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        renderer = Renderer::CreateHeadless(W, H);
        ASSERT_NE(renderer, nullptr);
        scene.GetSystem<RenderSystem>().SetRenderer(renderer.get());
        scene.GetSystem<RenderSystem>().SetClearColor(Color::Black());
        GameObject* go = scene.Create("Canvas");
        canvas = go->AddComponent<Canvas>();
        canvas->SetReferenceResolution({W, H});
    }
    UIImage* MakeImage(GameObject* parent, Vec2 pos, Vec2 size, Color color) {
        GameObject* go = scene.Create("Image", parent ? parent : canvas->gameObject());
        go->AddComponent<RectTransform>(size)->SetAnchoredPosition(pos);
        auto* img = go->AddComponent<UIImage>();
        img->SetColor(color);
        return img;
    }
    void Render() { scene.Step(1.0f / 60, true); }
    Rgba At(int x, int y) {
        auto img = renderer->Capture();
        const uint8_t* p = img->Pixel(x, y);
        return {p[0], p[1], p[2], p[3]};
    }
    // Count of pixels whose red channel is above 128 in a screen rectangle.
    int RedPixels(int x0, int y0, int x1, int y1) {
        auto img = renderer->Capture();
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += img->Pixel(x, y)[0] > 128;
        return n;
    }

    static constexpr int W = 100, H = 100;
    std::unique_ptr<Renderer> renderer;
    Scene scene;
    Canvas* canvas = nullptr;
};

TEST_F(UiPixelTest, FillAmountCutsTheImageFromItsOrigin) {
    struct Case {
        const char* name;
        UIImage::FillMethod method;
        UIImage::FillOrigin origin;
        // A point that must be red and one that must stay black (screen pixels).
        int inX, inY, outX, outY;
    };
    using M = UIImage::FillMethod;
    using O = UIImage::FillOrigin;
    const Case cases[] = {
        {"left", M::Horizontal, O::Left, 10, 50, 40, 50},
        {"right", M::Horizontal, O::Right, 90, 50, 60, 50},
        {"bottom", M::Vertical, O::Bottom, 50, 90, 50, 60},
        {"top", M::Vertical, O::Top, 50, 10, 50, 40},
        {"vertical fill given a horizontal origin grows from the bottom", M::Vertical, O::Left, 50, 90, 50,
         60},
    };
    UIImage* img = MakeImage(nullptr, {0, 0}, {100, 100}, {1, 0, 0, 1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        img->SetFill(c.method, c.origin);
        img->SetFillAmount(0.25f);
        Render();
        EXPECT_EQ(At(c.inX, c.inY), (Rgba{255, 0, 0, 255}));
        EXPECT_EQ(At(c.outX, c.outY), (Rgba{0, 0, 0, 255}));
        // A quarter of the picture is drawn.
        EXPECT_NEAR(RedPixels(0, 0, W, H), W * H / 4, W);
    }
    img->SetFillAmount(0);
    Render();
    EXPECT_EQ(RedPixels(0, 0, W, H), 0);
    img->SetFillAmount(7);  // kept within 0..1
    EXPECT_EQ(img->FillAmount(), 1);
}

TEST_F(UiPixelTest, SpriteRegionAndFillPickTheMatchingSourcePixels) {
    // Left half red, right half blue: a half fill from the left shows only red.
    auto pixels = std::make_shared<Image>(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = pixels->Pixel(x, y);
            p[0] = x < 2 ? 255 : 0, p[1] = 0, p[2] = x < 2 ? 0 : 255, p[3] = 255;
        }
    UIImage* img = MakeImage(nullptr, {0, 0}, {100, 100}, Color::White());
    img->SetSprite(Sprite::FromImage(pixels, "halves"));
    Render();
    EXPECT_EQ(At(75, 50), (Rgba{0, 0, 255, 255}));
    img->SetFillAmount(0.5f);
    Render();
    EXPECT_EQ(At(25, 50), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(At(75, 50), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(RedPixels(0, 0, 50, H), 50 * H);
}

TEST_F(UiPixelTest, ASlicedPictureKeepsItsBordersAndStretchesItsMiddle) {
    // 12 x 12: a 3-pixel red border all round, a green middle.
    auto pixels = std::make_shared<Image>(12, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool border = x < 3 || x >= 9 || y < 3 || y >= 9;
            uint8_t* p = pixels->Pixel(x, y);
            p[0] = border ? 255 : 0, p[1] = border ? 0 : 255, p[2] = 0, p[3] = 255;
        }
    UIImage* img = MakeImage(nullptr, {0, 0}, {80, 40}, Color::White());  // screen x 10..90, y 30..70
    img->SetSprite(Sprite::FromImage(pixels, "plate"));
    img->SetSliced({3, 3, 3, 3});
    Render();
    // Borders stay 3 units whatever the size; the middle takes the rest.
    EXPECT_EQ(RedPixels(10, 49, 90, 50), 6);
    EXPECT_EQ(RedPixels(49, 30, 50, 70), 6);
    EXPECT_EQ(At(50, 50), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(At(11, 50), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(At(88, 31), (Rgba{255, 0, 0, 255}));
    // Source points map to where they are drawn: the inner corner of the border.
    ExpectNear(img->SourceToLocal({3, 3}), {-37, 17});
    ExpectNear(img->SourceToLocal({9, 9}), {37, -17});
    // A rectangle narrower than the two borders shrinks them to fit.
    RectOf(img->gameObject())->SetSize({4, 40});
    Render();
    EXPECT_EQ(RedPixels(40, 49, 60, 50), 4);
}

TEST_F(UiPixelTest, CanvasGroupAlphaMultipliesDownTheTreeAndLaterObjectsDrawOnTop) {
    GameObject* outer = scene.Create("Outer", canvas->gameObject());
    outer->AddComponent<RectTransform>(Vec2{100, 100});
    auto* g1 = outer->AddComponent<CanvasGroup>();
    GameObject* inner = scene.Create("Inner", outer);
    inner->AddComponent<RectTransform>(Vec2{100, 100});
    auto* g2 = inner->AddComponent<CanvasGroup>();
    MakeImage(inner, {-25, 0}, {50, 100}, {1, 1, 1, 1});
    MakeImage(nullptr, {25, 0}, {50, 100}, {0, 1, 0, 1});
    MakeImage(nullptr, {25, 0}, {50, 100}, {0, 0, 1, 1});  // later sibling covers the green one
    g1->SetAlpha(0.5f);
    g2->SetAlpha(0.5f);
    Render();
    const Rgba quarter = At(10, 50);
    EXPECT_NEAR(quarter.r, 64, 1);
    EXPECT_EQ(At(75, 50), (Rgba{0, 0, 255, 255}));
    g2->SetEnabled(false);  // a disabled group counts for nothing
    Render();
    EXPECT_NEAR(At(10, 50).r, 128, 1);
    inner->SetActive(false);
    Render();
    EXPECT_EQ(At(10, 50), (Rgba{0, 0, 0, 255}));
}

TEST_F(UiPixelTest, CanvasesDrawInSortingOrderThenCreationOrder) {
    MakeImage(nullptr, {0, 0}, {100, 100}, {1, 0, 0, 1});
    GameObject* go = scene.Create("Second");
    auto* second = go->AddComponent<Canvas>();
    second->SetReferenceResolution({W, H});
    GameObject* img = scene.Create("Blue", go);
    img->AddComponent<RectTransform>(Vec2{100, 100});
    img->AddComponent<UIImage>()->SetColor({0, 0, 1, 1});
    Render();
    EXPECT_EQ(At(50, 50), (Rgba{0, 0, 255, 255}));
    second->SetSortingOrder(-1);
    Render();
    EXPECT_EQ(At(50, 50), (Rgba{255, 0, 0, 255}));
    scene.Destroy(canvas->gameObject());
    Render();
    Render();
    EXPECT_EQ(At(50, 50), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(scene.GetSystem<UISystem>().Canvases().size(), 1u);
}

// ---- text ------------------------------------------------------------------------------------

class TextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        renderer = Renderer::CreateHeadless(540, 960);
        ASSERT_NE(renderer, nullptr);
        scene.GetSystem<RenderSystem>().SetRenderer(renderer.get());
        scene.GetSystem<RenderSystem>().SetClearColor(Color::Black());
        GameObject* go = scene.Create("Canvas");
        canvas = go->AddComponent<Canvas>();
    }
    Text* MakeText(const std::string& s, Vec2 pos = {0, 0}, Vec2 size = {1000, 200}) {
        GameObject* go = scene.Create("Text", canvas->gameObject());
        go->AddComponent<RectTransform>(size)->SetAnchoredPosition(pos);
        auto* t = go->AddComponent<Text>();
        t->SetText(s);
        return t;
    }
    // Columns (screen x) of the leftmost and rightmost pixel brighter than `min` in any channel.
    std::pair<int, int> InkColumns(int y0, int y1, int min = 100) {
        auto img = renderer->Capture();
        int lo = img->Width(), hi = -1;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < img->Width(); ++x) {
                const uint8_t* p = img->Pixel(x, y);
                if (std::max({p[0], p[1], p[2]}) > min) lo = std::min(lo, x), hi = std::max(hi, x);
            }
        return {lo, hi};
    }

    std::unique_ptr<Renderer> renderer;
    Scene scene;
    Canvas* canvas = nullptr;
};

TEST_F(TextTest, AlignmentPlacesTheInkInTheRectangle) {
    // Rectangle 1000 x 200 canvas units = 500 x 100 pixels centred: x 20..520, y 430..530.
    Text* t = MakeText("Level 3");
    struct Case {
        Text::Align align;
        int minLeft, maxLeft, minRight, maxRight;
    };
    const float w = t->PreferredWidth() * 0.5f;  // pixels
    ASSERT_GT(w, 50);
    const Case cases[] = {
        {Text::Align::Left, 20, 26, 20 + static_cast<int>(w) - 8, 20 + static_cast<int>(w) + 1},
        {Text::Align::Center, 270 - static_cast<int>(w / 2) - 1, 270 - static_cast<int>(w / 2) + 6,
         270 + static_cast<int>(w / 2) - 8, 270 + static_cast<int>(w / 2) + 1},
        {Text::Align::Right, 520 - static_cast<int>(w) - 1, 520 - static_cast<int>(w) + 6, 511, 520},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        t->SetAlignment(c.align);
        scene.Step(1.0f / 60, true);
        auto [lo, hi] = InkColumns(430, 530);
        EXPECT_GE(lo, c.minLeft);
        EXPECT_LE(lo, c.maxLeft);
        EXPECT_GE(hi, c.minRight);
        EXPECT_LE(hi, c.maxRight);
        // Vertically centred: nothing above or below the rectangle.
        EXPECT_EQ(InkColumns(0, 430).second, -1);
        EXPECT_EQ(InkColumns(530, 960).second, -1);
    }
}

TEST_F(TextTest, PreferredWidthFollowsTextSizeAndTags) {
    Text* t = MakeText("1000");
    const float w4 = t->PreferredWidth();
    t->SetText("10000000");
    const float w8 = t->PreferredWidth();
    EXPECT_NEAR(w8, 2 * w4, 4);
    t->SetFontSize(120);
    EXPECT_NEAR(t->PreferredWidth(), 2 * w8, 8);
    // Tags take no room; the widest line counts.
    t->SetFontSize(60);
    t->SetText("<color=#FF0000FF>1000</color>\n10000000");
    EXPECT_NEAR(t->PreferredWidth(), w8, 1);
    EXPECT_EQ(t->VisibleText(), "1000\n10000000");
    // Bold is wider.
    t->SetText("10000000");
    t->SetBold(true);
    EXPECT_GT(t->PreferredWidth(), w8);
    // Canvas units: the same on a screen of twice the size.
    scene.SetScreenSize(Vec2{1080, 1920});
    EXPECT_NEAR(t->PreferredWidth() / 2, t->LayoutFor(0.5f).widthPx, 6);
    scene.SetScreenSize(std::nullopt);
}

TEST_F(TextTest, ColourTagsFieldColourAndTheGlyphCache) {
    Text* t = MakeText("<color=#FF0000FF>RR</color>GG", {0, 0});
    t->SetColor({0, 1, 0, 1});
    t->SetBold(true);
    scene.Step(1.0f / 60, true);
    auto img = renderer->Capture();
    int red = 0, green = 0, leftmostGreen = 10000, rightmostRed = -1;
    for (int y = 430; y < 530; ++y)
        for (int x = 0; x < 540; ++x) {
            const uint8_t* p = img->Pixel(x, y);
            if (p[0] > 200 && p[1] < 50) ++red, rightmostRed = std::max(rightmostRed, x);
            if (p[1] > 200 && p[0] < 50) ++green, leftmostGreen = std::min(leftmostGreen, x);
        }
    EXPECT_GT(red, 100);
    EXPECT_GT(green, 100);
    EXPECT_LT(rightmostRed, leftmostGreen);

    // The rendered runs are kept while nothing changes, even a colour change (a fade).
    // (Compared by image id: a freed image's address can come back for the next one.)
    const unsigned before = t->LayoutFor(0.5f).lines.at(0).at(0).image->Id();
    t->SetColor({0, 1, 0, 0.5f});
    scene.Step(1.0f / 60, true);
    EXPECT_EQ(t->LayoutFor(0.5f).lines.at(0).at(0).image->Id(), before);
    t->SetText("<color=#FF0000FF>R</color>GG");
    EXPECT_NE(t->LayoutFor(0.5f).lines.at(0).at(0).image->Id(), before);

    // An outline darkens a rim around the glyphs: the ink spreads by its width on both sides.
    t->SetColor({1, 1, 1, 1});
    t->SetText("GG");
    scene.Step(1.0f / 60, true);
    auto plain = InkColumns(430, 530, 0);
    t->SetOutline(Color::Bytes(30, 30, 35), 8);  // 4 pixels here
    scene.Step(1.0f / 60, true);
    auto outlined = InkColumns(430, 530, 0);
    EXPECT_NEAR(plain.first - outlined.first, 4, 1);
    EXPECT_NEAR(outlined.second - plain.second, 4, 1);
    EXPECT_EQ(InkColumns(430, 530, 100), plain);  // the glyphs themselves stay where they were
}

TEST_F(TextTest, LinesStackAndWrapBreaksAtSpaces) {
    Text* t = MakeText("one\ntwo\nthree");
    const float three = t->PreferredHeight();
    t->SetText("one");
    EXPECT_NEAR(three, 3 * t->PreferredHeight(), 1);
    // A rectangle as wide as two words wraps a four-word line into two.
    t->SetText("aaaa bbbb");
    const float two = t->PreferredWidth();
    t->SetText("aaaa bbbb aaaa bbbb");
    RectOf(t->gameObject())->SetSize({two + 10, 400});
    t->SetWrap(true);
    const auto& layout = t->LayoutFor(0.5f);
    EXPECT_EQ(layout.lines.size(), 2u);
    // The preferred width is the unwrapped one.
    EXPECT_GT(t->PreferredWidth(), 2 * two);
    EXPECT_LE(layout.widthPx * 2, two + 10 + 1);

    // Greedy wrapping leaves the fifth word alone on its line; balanced wrapping needs no more
    // lines and splits them three and two.
    t->SetText("aaaa bbbb");
    const float pair = t->PreferredWidth();
    t->SetText("aaaa bbbb aaaa bbbb aaaa");
    RectOf(t->gameObject())->SetSize({2 * pair + 30, 400});
    ASSERT_EQ(t->LayoutFor(0.5f).lines.size(), 2u);
    const float greedyLast = t->LayoutFor(0.5f).lineWidthPx[1];
    t->SetBalancedWrap(true);
    const auto& balanced = t->LayoutFor(0.5f);
    ASSERT_EQ(balanced.lines.size(), 2u);
    EXPECT_GT(balanced.lineWidthPx[1], 1.5f * greedyLast);
    EXPECT_NEAR(balanced.lineWidthPx[0], balanced.lineWidthPx[1], pair * 0.5f * 0.75f);
}

// Best fit: a text too wide or too tall for its rectangle is set smaller, every size by one
// factor, down to its floor; wrapping comes first. The ink InkRect reports is where the pixels land.
TEST_F(TextTest, BestFitShrinksToTheRectangleDownToItsFloor) {
    struct Case {
        const char* text;
        Vec2 box;
        bool wrap;
        float floor;
        bool shrinks;  // the fit factor drops below 1
        bool fits;     // the laid-out block ends inside the box
    };
    const Case cases[] = {
        {"Level 3", {600, 100}, false, 30, false, true},
        {"Drag the item into the bin of its colour", {700, 90}, false, 20, true, true},
        {"Drag the item into the bin of its colour", {760, 200}, true, 20, false, true},
        {"One last thing:\nSwipe anywhere on the screen\nto send the item into its bin",
         {760, 180},
         true,
         20,
         true,
         true},
        {"<size=100>X7\n<size=60>+7000", {400, 120}, false, 10, true, true},
        {"Drag the item into the bin of its colour", {300, 90}, false, 50, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Text* t = MakeText(c.text, {0, 0}, c.box);
        t->SetFontSize(64);
        t->SetBold(true);
        t->SetWrap(c.wrap);
        t->SetOutline(Color::Black(), 4);
        const Vec2 unfitted = t->LaidOutSize();
        t->SetBestFit(true, c.floor);
        const Vec2 fitted = t->LaidOutSize();
        EXPECT_EQ(t->FitScale() < 1, c.shrinks) << t->FitScale();
        EXPECT_GE(t->FittedFontSize(), c.floor - 0.5f);
        if (c.shrinks) {
            EXPECT_LT(fitted.x * fitted.y, unfitted.x * unfitted.y);
        }
        const bool inside = fitted.x <= c.box.x + 1 && fitted.y <= c.box.y + 1;  // outline included
        EXPECT_EQ(inside, c.fits) << fitted.x << " x " << fitted.y;
        Rect ink;
        ASSERT_TRUE(t->InkRect(ink));
        const Rect box = RectOf(t->gameObject())->LocalRect();
        if (c.fits) {
            EXPECT_GE(ink.x, box.x - 2);
            EXPECT_LE(ink.x + ink.w, box.x + box.w + 2);
            EXPECT_GE(ink.y, box.y - 2);
            EXPECT_LE(ink.y + ink.h, box.y + box.h + 2);
        } else {
            EXPECT_GT(ink.w, box.w);
        }
        // A best fit that is not needed any more gives the full size back.
        t->SetText("Hi");
        EXPECT_EQ(t->FitScale(), 1.0f);
        scene.Destroy(t->gameObject());
        scene.Step(1.0f / 60);
    }
}

// The size scale draws every text larger, tags included, and lays out again texts laid out before
// it changed; best fit sets a text that would leave its box smaller again, down to the floor it was
// given (which the scale leaves as set), so what fits at the scale of 1 fits at any scale.
TEST_F(TextTest, TheSizeScaleGrowsEveryTextAsFarAsItsBoxAllows) {
    struct Case {
        const char* text;
        Vec2 box;
        bool wrap;
        float floor;
        float grows;  // how much larger its own size is drawn at 1.5
    };
    const Case cases[] = {
        {"Level 3", {600, 150}, false, 30, 1.5f},                       // room to spare: the full factor
        {"<size=100>X7\n<size=60>+7000", {600, 400}, false, 10, 1.5f},  // tags grow with it
        {"Drag the item into the bin of its colour", {700, 90}, false, 20, 1.0f},  // already fitted
        {"Drag the item into the bin of its colour", {760, 260}, true, 20, 0},     // between the two
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Text::SetSizeScale(1.0f);
        Text* t = MakeText(c.text, {0, 0}, c.box);
        t->SetFontSize(64);
        t->SetBold(true);
        t->SetWrap(c.wrap);
        t->SetBestFit(true, c.floor);
        const float own = t->FittedFontSize();
        const Vec2 before = t->LaidOutSize();
        t->LayoutFor(1.0f);
        Text::SetSizeScale(1.5f);
        const float larger = t->FittedFontSize();
        const Vec2 after = t->LaidOutSize();
        if (c.grows > 0) {
            EXPECT_NEAR(larger / own, c.grows, 0.02f);
        } else {
            EXPECT_GT(larger / own, 1.05f);
            EXPECT_LT(larger / own, 1.5f);
        }
        EXPECT_GE(after.y, before.y - 0.5f);
        // The drawn layout follows too, and the text stays in its box.
        const Text::Layout& drawn = t->LayoutFor(1.0f);
        EXPECT_LE(drawn.widthPx, c.box.x + 1);
        EXPECT_LE(drawn.heightPx, c.box.y + 1);
        if (c.grows == 1.5f) {
            EXPECT_GT(drawn.heightPx, before.y * 1.4f);
        }
        Text::SetSizeScale(1.0f);
        EXPECT_FLOAT_EQ(t->FittedFontSize(), own);
        scene.Destroy(t->gameObject());
        scene.Step(1.0f / 60);
    }
    // A text too long for its box at any size is held at its floor, never below.
    Text* t = MakeText("Drag the item into the bin of its colour", {0, 0}, {300, 90});
    t->SetFontSize(64);
    t->SetBestFit(true, 30);
    Text::SetSizeScale(1.5f);
    EXPECT_NEAR(t->FittedFontSize(), 30, 0.5f);
    Text::SetSizeScale(1.0f);
}

TEST_F(TextTest, AMeasuredSizeFollowsEveryChangeOfTheText) {
    // A text never drawn has its size measured; after each change it must be the size a fresh
    // text of the same settings measures, not the one kept from before.
    Text* t = MakeText("12", {0, 0}, {300, 400});
    struct Change {
        const char* what;
        std::function<void(Text*)> apply;
    };
    const std::vector<Change> changes = {
        {"longer text", [](Text* x) { x->SetText("+12,500 points"); }},
        {"larger size", [](Text* x) { x->SetFontSize(90); }},
        {"bold", [](Text* x) { x->SetBold(true); }},
        {"outline", [](Text* x) { x->SetOutline(Color::Black(), 6); }},
        {"wrapped in its box", [](Text* x) { x->SetWrap(true); }},
        {"fitted to its box", [](Text* x) { x->SetBestFit(true, 20); }},
    };
    std::vector<const Change*> done;
    for (const Change& c : changes) {
        (void)t->LaidOutSize();
        c.apply(t);
        done.push_back(&c);
        Text* fresh = MakeText("12", {0, 0}, {300, 400});
        for (const Change* d : done) d->apply(fresh);
        const Vec2 got = t->LaidOutSize(), want = fresh->LaidOutSize();
        EXPECT_EQ(got.x, want.x) << c.what;
        EXPECT_EQ(got.y, want.y) << c.what;
    }
    // Its box narrowed: a wrapped, fitted text measures anew.
    const Vec2 wide = t->LaidOutSize();
    RectOf(t->gameObject())->SetSize({120, 400});
    EXPECT_LT(t->LaidOutSize().x, wide.x);
}

// Popups and fitted banners are new texts each time they come: once their words and sizes are
// known, measuring one again (a best fit tries several sizes) makes no font, though many other
// sizes have been asked for in between; and it measures what the first one did.
TEST_F(TextTest, MeasuringAKnownTextAgainMakesNoFont) {
    auto make = [&](const char* s) {
        Text* t = MakeText(s, {0, 0}, {170, 110});
        t->SetFontSize(64);
        t->SetBold(true);
        t->SetOutline(Color::Black(), 4);
        t->SetBestFit(true, 20);
        return t;
    };
    const char* words[] = {"Terrific", "Great", "Speed\nincreased!", "<size=90>X7\n<size=50>+7000"};
    std::vector<Vec2> first;
    for (const char* w : words) first.push_back(make(w)->LaidOutSize());
    for (int px = 300; px < 300 + 2 * static_cast<int>(Fonts::MAX_OPEN); ++px) Fonts::Get(px % 2 == 0, px);
    const size_t made = Fonts::MadeCount();
    for (size_t i = 0; i < std::size(words); ++i) {
        Text* again = make(words[i]);
        EXPECT_LT(again->FitScale(), 1) << words[i];
        const Vec2 size = again->LaidOutSize();
        EXPECT_EQ(size.x, first[i].x) << words[i];
        EXPECT_EQ(size.y, first[i].y) << words[i];
    }
    EXPECT_EQ(Fonts::MadeCount(), made);
}

TEST_F(TextTest, InkRectIsWhereTheGlyphsAreDrawn) {
    // Canvas 1080 x 1920 on 540 x 960 pixels: half a pixel per unit, origin at pixel (270, 480).
    for (Text::Align align : {Text::Align::Left, Text::Align::Center, Text::Align::Right}) {
        SCOPED_TRACE(static_cast<int>(align));
        Text* t = MakeText("Wx\ngy", {100, -40}, {600, 400});
        t->SetFontSize(90);
        t->SetAlignment(align);
        t->SetOutline(Color::Bytes(30, 30, 35), 10);
        scene.Step(1.0f / 60, true);
        Rect ink;
        ASSERT_TRUE(t->InkRect(ink));
        const Vec2 p = RectOf(t->gameObject())->CanvasPosition();
        const float left = 270 + (p.x + ink.x) * 0.5f, right = 270 + (p.x + ink.x + ink.w) * 0.5f;
        const float top = 480 - (p.y + ink.y + ink.h) * 0.5f, bottom = 480 - (p.y + ink.y) * 0.5f;
        auto [lo, hi] = InkColumns(0, 960, 20);
        EXPECT_NEAR(lo, left, 1.5f);
        EXPECT_NEAR(hi + 1, right, 1.5f);
        auto img = renderer->Capture();
        int rowLo = 960, rowHi = -1;
        for (int y = 0; y < 960; ++y)
            for (int x = 0; x < 540; ++x) {
                const uint8_t* q = img->Pixel(x, y);
                if (std::max({q[0], q[1], q[2]}) > 20) rowLo = std::min(rowLo, y), rowHi = std::max(rowHi, y);
            }
        EXPECT_NEAR(rowLo, top, 1.5f);
        EXPECT_NEAR(rowHi + 1, bottom, 1.5f);
        scene.Destroy(t->gameObject());
        scene.Step(1.0f / 60);
    }
}

// Centred ink puts the middle of the drawn glyphs (outline included) on the middle of the box,
// whatever the side bearings, ascenders and descenders of the words; without it a word with a
// descender sits high, as its line box is centred instead.
TEST_F(TextTest, CentredInkPutsTheDrawnGlyphsOnTheMiddleOfTheBox) {
    // Rectangles centred at canvas (100, -40): pixel (320, 500).
    struct Case {
        const char* text;
        float size;
    };
    const Case cases[] = {{"gy", 90},      {"1", 120},   {"10", 80},    {"Jf", 90},
                          {"Español", 56}, {"PLAY", 72}, {"Wx\ngy", 70}};
    auto inkMiddle = [&](float& x, float& y) {
        auto img = renderer->Capture();
        int x0 = img->Width(), x1 = -1, y0 = img->Height(), y1 = -1;
        for (int yy = 0; yy < img->Height(); ++yy)
            for (int xx = 0; xx < img->Width(); ++xx) {
                const uint8_t* q = img->Pixel(xx, yy);
                if (std::max({q[0], q[1], q[2]}) > 40)
                    x0 = std::min(x0, xx), x1 = std::max(x1, xx), y0 = std::min(y0, yy),
                    y1 = std::max(y1, yy);
            }
        x = (x0 + x1 + 1) * 0.5f;
        y = (y0 + y1 + 1) * 0.5f;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Text* t = MakeText(c.text, {100, -40}, {600, 400});
        t->SetFontSize(c.size);
        t->SetBold(true);
        t->SetOutline(Color::Bytes(90, 90, 90), 5);
        t->SetCentredInk(true);
        scene.Step(1.0f / 60, true);
        float x, y;
        inkMiddle(x, y);
        EXPECT_NEAR(x, 320, 1.0f);
        EXPECT_NEAR(y, 500, 1.0f);
        // The ink the text reports is where it was drawn.
        Rect ink;
        ASSERT_TRUE(t->InkRect(ink));
        EXPECT_NEAR(320 + (ink.x + ink.w * 0.5f) * 0.5f, 320, 1.0f);
        if (std::string(c.text) == "gy") {
            // Without it the descenders hang below the middle of the line box.
            t->SetCentredInk(false);
            scene.Step(1.0f / 60, true);
            inkMiddle(x, y);
            EXPECT_GT(y, 503);
        }
        scene.Destroy(t->gameObject());
        scene.Step(1.0f / 60);
    }
}

// Labels that share their size, beside each other under one parent and set at one size, are drawn
// at the smallest size any of them needs; a label at another size, one that does not share, one
// under another parent and one switched off keep their own.
TEST_F(TextTest, SharingLabelsBesideEachOtherDrawAtTheSmallestFittedSize) {
    GameObject* panel = scene.Create("Panel", canvas->gameObject());
    panel->AddComponent<RectTransform>(Vec2{1000, 1000});
    GameObject* other = scene.Create("Other", canvas->gameObject());
    other->AddComponent<RectTransform>(Vec2{1000, 1000});
    auto label = [&](GameObject* parent, const char* text, float size, bool share) {
        GameObject* go = scene.Create(text, parent);
        go->AddComponent<RectTransform>(Vec2{460, 120});
        auto* t = go->AddComponent<Text>(text);
        t->SetFontSize(size);
        t->SetBold(true);
        t->SetBestFit(true, size * 0.5f);
        t->SetSharedSize(share);
        return t;
    };
    Text* sound = label(panel, "Sound", 48, true);
    Text* symbols = label(panel, "Colour-blind symbols", 48, true);
    Text* language = label(panel, "Language", 48, true);
    Text* title = label(panel, "Settings", 64, true);
    Text* loner = label(panel, "Alone", 48, false);
    Text* cousin = label(other, "Cousin", 48, true);
    Text* hidden = label(panel, "A caption far too long to fit its box at all", 48, true);
    hidden->gameObject()->SetActive(false);
    scene.Step(1.0f / 60, true);

    const float shared = symbols->OwnFitScale();
    ASSERT_LT(shared, 1.0f);
    for (Text* t : {sound, symbols, language}) {
        SCOPED_TRACE(t->GetText());
        EXPECT_EQ(t->FitScale(), shared);
        EXPECT_LT(t->FittedFontSize(), 48.0f);
    }
    for (Text* t : {title, loner, cousin}) {
        SCOPED_TRACE(t->GetText());
        EXPECT_EQ(t->FitScale(), 1.0f);
    }
    // Drawn alike: the glyph images of the sharing labels are rendered at one pixel size.
    const float scale = canvas->ScaleFactor();
    auto drawnHeight = [&](Text* t) { return t->LayoutFor(scale).lines.at(0).at(0).image->Height(); };
    EXPECT_EQ(drawnHeight(sound), drawnHeight(symbols));
    EXPECT_LT(drawnHeight(sound), drawnHeight(loner));

    // The group follows its members: a longer caption shown shrinks the others further, a shorter
    // text gives the full size back.
    hidden->gameObject()->SetActive(true);
    EXPECT_LT(sound->FitScale(), shared);
    hidden->gameObject()->SetActive(false);
    symbols->SetText("Symbols");
    EXPECT_EQ(sound->FitScale(), 1.0f);
    EXPECT_EQ(language->FitScale(), 1.0f);
}

// A text scaled up on screen (the summary's potion at three times its size) is rendered at the
// size shown: its edges stay as sharp as at scale 1 instead of a stretched, blurred image.
TEST_F(TextTest, AScaledUpTextIsRenderedAtTheSizeShown) {
    EXPECT_EQ(Text::RenderScale(Affine{0.55f, 0, 0, -0.55f, 0, 0}, 0.5f), 0.5f);
    const float big = Text::RenderScale(Affine{1.5f, 0, 0, -1.5f, 0, 0}, 0.5f);
    EXPECT_GE(big, 1.5f);
    EXPECT_LT(big, 1.5f * 1.1f);
    // Softness: pixels of a glyph's edge that are neither background nor full ink, along a row
    // through the stems of an "H".
    auto softEdge = [&](float scale) {
        GameObject* holder = scene.Create("Holder", canvas->gameObject());
        holder->AddComponent<RectTransform>(Vec2{10, 10});
        holder->transform().SetLocalScale(scale);
        GameObject* go = scene.Create("Text", holder);
        go->AddComponent<RectTransform>(Vec2{300, 200});
        auto* t = go->AddComponent<Text>("H");
        t->SetFontSize(120 / scale);
        scene.Step(1.0f / 60, true);
        scene.Step(1.0f / 60, true);  // at rest: rendered at exactly the scale shown
        auto img = renderer->Capture();
        int soft = 0;
        for (int x = 0; x < 540; ++x) {
            const uint8_t v = img->Pixel(x, 480)[0];
            if (v > 40 && v < 215) ++soft;
        }
        scene.Destroy(holder);
        scene.Step(1.0f / 60);
        return soft;
    };
    const int plain = softEdge(1);
    const int scaled = softEdge(3);
    EXPECT_LE(scaled, plain + 2) << "scale 1: " << plain << " soft pixels, scale 3: " << scaled;
}

// ---- pointer routing -------------------------------------------------------------------------

// A 1080 x 1920 screen, a canvas, one full-screen play surface and a button at canvas (0, 0) of
// 300 x 200 units (screen 390..690 x 860..1060). Each test presses and releases through Input.
class RoutingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Input::Reset();
        scene.SetScreenSize(Vec2{1080, 1920});
        GameObject* c = scene.Create("Canvas");
        canvas = c->AddComponent<Canvas>();
        GameObject* s = scene.Create("Surface", c);
        surface = s->AddComponent<PointerSurface>();
        surface->onPointerDown.AddListener([this](Vec2 p) { surfaceDowns.push_back(p); });
        surface->onPointerUp.AddListener([this](Vec2 p) { surfaceUps.push_back(p); });
        button = MakeButton(c, {0, 0});
        button->onClick.AddListener([this] { ++clicks; });
        testutil::StepFrames(scene, 1);
    }
    void TearDown() override { Input::Reset(); }
    Button* MakeButton(GameObject* parent, Vec2 pos) {
        GameObject* go = scene.Create("Button", parent);
        go->AddComponent<RectTransform>(Vec2{300, 200})->SetAnchoredPosition(pos);
        go->AddComponent<UIImage>();
        return go->AddComponent<Button>();
    }
    void Frame() {
        scene.Step(1.0f / 60, false);
        Input::BeginFrame();
    }
    void Tap(Vec2 down, std::optional<Vec2> up = std::nullopt) {
        Input::InjectPointerDown(down);
        Frame();
        Input::InjectPointerUp(up.value_or(down));
        Frame();
    }

    Scene scene;
    Canvas* canvas = nullptr;
    PointerSurface* surface = nullptr;
    Button* button = nullptr;
    int clicks = 0;
    std::vector<Vec2> surfaceDowns, surfaceUps;
    const Vec2 onButton{540, 960}, offButton{540, 300};
};

TEST_F(RoutingTest, ButtonTakesPressAndReleaseTheSurfaceGetsTheRest) {
    Input::InjectPointerDown(onButton);
    Frame();
    EXPECT_TRUE(button->Pressed());
    EXPECT_EQ(button->TargetGraphic()->StateTint(), button->PressedTint());
    EXPECT_EQ(clicks, 0);  // a click comes on release
    Input::InjectPointerUp(onButton + Vec2{100, 50});
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->Pressed());
    EXPECT_EQ(button->TargetGraphic()->StateTint(), button->NormalTint());
    EXPECT_TRUE(surfaceDowns.empty());
    EXPECT_TRUE(surfaceUps.empty());

    Tap(offButton, Vec2{600, 400});
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(surfaceDowns.size(), 1u);
    ASSERT_EQ(surfaceUps.size(), 1u);
    ExpectNear(surfaceDowns[0], offButton);
    ExpectNear(surfaceUps[0], {600, 400});

    // A press and its release inside one frame click too.
    Input::InjectPointerDown(onButton);
    Input::InjectPointerUp(onButton);
    Frame();
    EXPECT_EQ(clicks, 2);
}

// Two presses with no release between (a release lost on the way): the first press ends without
// a click (a button is let go, the surface hears a cancel) before the second is routed.
TEST_F(RoutingTest, ASecondPressWithoutAReleaseEndsTheFirstWithoutAClick) {
    int cancels = 0;
    surface->onPointerCancel.AddListener([&cancels](Vec2) { ++cancels; });
    Button* other = MakeButton(canvas->gameObject(), {0, 500});
    int otherClicks = 0;
    other->onClick.AddListener([&otherClicks] { ++otherClicks; });
    const Vec2 onOther = onButton - Vec2{0, 500};
    testutil::StepFrames(scene, 1);

    Input::InjectPointerDown(onButton);
    Frame();
    ASSERT_TRUE(button->Pressed());
    Input::InjectPointerDown(onOther);
    Frame();
    EXPECT_FALSE(button->Pressed()) << "the first button is let go";
    EXPECT_TRUE(other->Pressed());
    Input::InjectPointerUp(onOther);
    Frame();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(otherClicks, 1);

    // On the surface: down, down, up is a cancel, a press and its release.
    Input::InjectPointerDown(offButton);
    Frame();
    Input::InjectPointerDown(offButton + Vec2{50, 0});
    Frame();
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(surfaceDowns.size(), 2u);
    Input::InjectPointerUp(offButton + Vec2{50, 0});
    Frame();
    EXPECT_EQ(surfaceUps.size(), 1u);
    EXPECT_EQ(cancels, 1);
}

TEST_F(RoutingTest, ReleaseOutsideGivesNoClickAndNothingToTheSurface) {
    Tap(onButton, offButton);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->Pressed());
    EXPECT_TRUE(surfaceDowns.empty());
    EXPECT_TRUE(surfaceUps.empty());
    // Pressed off the button and released on it: the surface's press, no click.
    Tap(offButton, onButton);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(surfaceUps.size(), 1u);
}

TEST_F(RoutingTest, PressesReachTheLiveSurfacesInTreeOrder) {
    // A second surface placed ahead of the first in the tree, then surfaces turned off, made
    // inactive and destroyed: each press goes to the surfaces live at that moment, in tree order.
    std::vector<std::string> got;
    surface->onPointerDown.AddListener([&](Vec2) { got.push_back("first"); });
    GameObject* o = scene.Create("Surface2", canvas->gameObject());
    o->SetSiblingIndex(0);
    PointerSurface* second = o->AddComponent<PointerSurface>();
    second->onPointerDown.AddListener([&](Vec2) { got.push_back("second"); });
    const auto tap = [&] {
        got.clear();
        Tap(offButton);
        return got;
    };
    EXPECT_EQ(tap(), (std::vector<std::string>{"second", "first"}));
    surface->SetEnabled(false);
    EXPECT_EQ(tap(), (std::vector<std::string>{"second"}));
    surface->SetEnabled(true);
    o->SetActive(false);
    EXPECT_EQ(tap(), (std::vector<std::string>{"first"}));
    o->SetActive(true);
    scene.Destroy(o);
    Frame();
    EXPECT_EQ(tap(), (std::vector<std::string>{"first"}));
    scene.Destroy(surface->gameObject());
    Frame();
    EXPECT_TRUE(tap().empty());
}

TEST_F(RoutingTest, ButtonsThatCannotBePressedLetThePressThrough) {
    GameObject* go = button->gameObject();
    auto* group = go->AddComponent<CanvasGroup>();
    struct Case {
        const char* name;
        std::function<void()> set, undo;
    };
    const Case cases[] = {
        {"not interactable", [&] { button->SetInteractable(false); }, [&] { button->SetInteractable(true); }},
        {"disabled component", [&] { button->SetEnabled(false); }, [&] { button->SetEnabled(true); }},
        {"inactive object", [&] { go->SetActive(false); }, [&] { go->SetActive(true); }},
        {"group alpha 0", [&] { group->SetAlpha(0); }, [&] { group->SetAlpha(1); }},
        {"group not interactable", [&] { group->SetInteractable(false); },
         [&] { group->SetInteractable(true); }},
        {"group blocks no raycasts", [&] { group->SetBlocksRaycasts(false); },
         [&] { group->SetBlocksRaycasts(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        surfaceDowns.clear();
        surfaceUps.clear();
        c.set();
        Tap(onButton);
        EXPECT_EQ(clicks, 0);
        EXPECT_EQ(surfaceDowns.size(), 1u);
        EXPECT_EQ(surfaceUps.size(), 1u);
        c.undo();
    }
    EXPECT_EQ(button->TargetGraphic()->StateTint(), button->NormalTint());
    button->SetInteractable(false);
    EXPECT_EQ(button->TargetGraphic()->StateTint(), button->DisabledTint());
    button->SetInteractable(true);
    Tap(onButton);
    EXPECT_EQ(clicks, 1);
    // Turned off while held: the release clicks nothing.
    Input::InjectPointerDown(onButton);
    Frame();
    button->SetInteractable(false);
    Input::InjectPointerUp(onButton);
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(RoutingTest, TopmostTakesThePressAndRaycastTargetsBlock) {
    // A second button drawn later over half of the first.
    Button* top = MakeButton(canvas->gameObject(), {150, 0});
    int topClicks = 0;
    top->onClick.AddListener([&] { ++topClicks; });
    Tap({700, 960});  // canvas (160, 0): both hold it
    EXPECT_EQ(topClicks, 1);
    EXPECT_EQ(clicks, 0);
    Tap({420, 960});  // only the first holds canvas (-120, 0)
    EXPECT_EQ(clicks, 1);

    // A raycast-target panel over everything swallows presses: no button, no surface.
    GameObject* panel = scene.Create("Panel", canvas->gameObject());
    panel->AddComponent<RectTransform>(Vec2{1080, 600});
    auto* img = panel->AddComponent<UIImage>();
    img->SetRaycastTarget(true);
    Tap({700, 960});
    Tap({540, 700});
    EXPECT_EQ(topClicks, 1);
    EXPECT_TRUE(surfaceDowns.empty());
    Tap(offButton);  // outside the panel
    EXPECT_EQ(surfaceDowns.size(), 1u);
    // Decoration (not a raycast target) lets presses through.
    img->SetRaycastTarget(false);
    Tap({700, 960});
    EXPECT_EQ(topClicks, 2);
    // A canvas of a higher sorting order is above: its button wins though created later.
    GameObject* c2 = scene.Create("Overlay");
    c2->AddComponent<Canvas>()->SetSortingOrder(5);
    Button* overlay = MakeButton(c2, {0, 0});
    int overlayClicks = 0;
    overlay->onClick.AddListener([&] { ++overlayClicks; });
    canvas->SetSortingOrder(10);
    Tap(onButton);
    EXPECT_EQ(overlayClicks, 0);
    canvas->SetSortingOrder(0);
    Tap(onButton);
    EXPECT_EQ(overlayClicks, 1);
}

TEST_F(RoutingTest, RemovedListenersAndRepeatedStepsWithoutANewInputFrame) {
    int other = 0;
    const int id = button->onClick.AddListener([&] { ++other; });
    Tap(onButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(other, 1);
    EXPECT_TRUE(button->onClick.RemoveListener(id));
    EXPECT_FALSE(button->onClick.RemoveListener(id));
    Tap(onButton);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(other, 1);
    button->onClick.RemoveAllListeners();
    Tap(onButton);
    EXPECT_EQ(clicks, 2);

    // Callers that step several frames without starting a new input frame (the events stay in
    // Input) get each press routed once.
    Input::InjectPointerDown(offButton);
    testutil::StepFrames(scene, 3);
    Input::InjectPointerMove(offButton + Vec2{10, 0});
    testutil::StepFrames(scene, 2);
    Input::InjectPointerUp(offButton);
    testutil::StepFrames(scene, 3);
    EXPECT_EQ(surfaceDowns.size(), 1u);
    EXPECT_EQ(surfaceUps.size(), 1u);
}

// Two quick clicks on one spot, each whole in its own input frame: the second frame's events are
// the same as the first's, and are still new.
TEST_F(RoutingTest, TheSameClickInTheNextInputFrameIsANewClick) {
    for (Vec2 at : {onButton, offButton}) {
        for (int i = 0; i < 2; ++i) {
            Input::InjectPointerDown(at);
            Input::InjectPointerUp(at);
            Frame();
        }
    }
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(surfaceDowns.size(), 2u);
    EXPECT_EQ(surfaceUps.size(), 2u);
}

}  // namespace
