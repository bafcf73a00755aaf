/*
 * Makes the common pieces the screens are put together from. Most of them start from Rect, which
 * gives an object its size and its place in the parent, and then add a picture, text or button.
 * Button captions take one more step: ButtonLabel asks Face which part of the picture is solid and
 * fits the text to that. A picture's aspect and slicing must therefore be set before its caption
 * is made.
 */
#include "game/scene/ScreenKit.h"

#include <algorithm>
#include <cmath>

#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/model/Settings.h"
#include "game/ui/BalanceCoinTextbox.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/SettingsPanel.h"

namespace game {

namespace ScreenKit {

// Takes the bare picture name, without the folder: "lock" loads "Sprites/UI/lock".
std::shared_ptr<engine::Sprite> UiPic(const std::string& name) {
    return engine::SpriteAssets::Load("Sprites/UI/" + name);
}

GameObject* Rect(Scene& scene, const std::string& name, GameObject* parent, Vec2 size, Vec2 pos) {
    GameObject* go = scene.Create(name, parent);
    go->AddComponent<engine::RectTransform>(size);
    go->transform().SetLocalPosition(pos);
    return go;
}

// The zero size is only a start, since the rectangle fills its parent.
GameObject* FullRect(Scene& scene, const std::string& name, GameObject* parent) {
    GameObject* go = scene.Create(name, parent);
    go->AddComponent<engine::RectTransform>(Vec2{0, 0})->SetFillParent(true);
    return go;
}

// Anchored to the middle of the parent's top edge and lowered by half its height, so that the top
// edges meet: a band 200 high has its centre at -100. The width is fixed at 1080 and does not
// follow the parent.
GameObject* TopBand(Scene& scene, const std::string& name, GameObject* parent, float height) {
    GameObject* go = scene.Create(name, parent);
    auto* rect = go->AddComponent<engine::RectTransform>(Vec2{1080, height});
    rect->SetAnchor({0.5f, 1});
    go->transform().SetLocalPosition({0, -height * 0.5f});
    return go;
}

// The size is a frame to fit into: the picture keeps its proportions and may leave part of the
// frame empty. Callers that want it stretched or sliced turn the aspect off afterwards.
engine::UIImage* Picture(Scene& scene, const std::string& name, GameObject* parent, const std::string& sprite,
                         Vec2 size, Vec2 pos) {
    GameObject* go = Rect(scene, name, parent, size, pos);
    auto* image = go->AddComponent<engine::UIImage>(UiPic(sprite));
    image->SetPreserveAspect(true);
    return image;
}

// A plain colour without a sprite. With catchPresses the area takes the presses that would
// otherwise reach what lies under it; without it they go through.
engine::UIImage* Fill(GameObject* go, Color color, bool catchPresses) {
    auto* image = go->AddComponent<engine::UIImage>();
    image->SetColor(color);
    image->SetRaycastTarget(catchPresses);
    return image;
}

engine::Text* Label(Scene& scene, const std::string& name, GameObject* parent, const std::string& text,
                    float fontSize, Vec2 size, Vec2 pos, Color color, engine::Text::Align align, bool bold) {
    GameObject* go = Rect(scene, name, parent, size, pos);
    auto* label = go->AddComponent<engine::Text>(text);
    label->SetFontSize(fontSize);
    label->SetBold(bold);
    label->SetAlignment(align);
    label->SetColor(color);
    // Text too long for its box shrinks, but not below this share of the size asked for, so the
    // box must leave room for the longest translation at that least size.
    label->SetBestFit(true, fontSize * MIN_FIT);
    // Labels set at one size beside each other in a panel stay at one size when one must shrink.
    label->SetSharedSize(true);
    return label;
}

engine::Text* OverLabel(Scene& scene, const std::string& name, GameObject* parent, const std::string& text,
                        float fontSize, Vec2 size, Vec2 pos, engine::Text::Align align) {
    engine::Text* label = Label(scene, name, parent, text, fontSize, size, pos, WHITE, align);
    label->SetOutline(OUTLINE_DARK, 5);
    return label;
}

// The button has no caption and no action yet; the picture becomes its target graphic.
engine::Button* MakeButton(Scene& scene, const std::string& name, GameObject* parent,
                           const std::string& sprite, Vec2 size, Vec2 pos) {
    GameObject* go = Rect(scene, name, parent, size, pos);
    auto* image = go->AddComponent<engine::UIImage>(UiPic(sprite));
    image->SetPreserveAspect(true);
    auto* button = go->AddComponent<engine::Button>();
    button->SetTargetGraphic(image);
    return button;
}

// Finds the solid part of a button's picture, in the button's local units, by scanning the drawn
// pixels for the bounds of those with enough alpha; faint shadows and clear margins fall outside.
// Without a sprite, pixels or a drawn area the whole rectangle is returned. It reads every pixel
// of the drawn area, so it suits building a screen, not each frame.
engine::Rect Face(const engine::UIImage* image) {
    const engine::RectTransform* rect = engine::RectOf(image->gameObject());
    const engine::Rect whole = rect ? rect->LocalRect() : engine::Rect{};
    const auto& sprite = image->GetSprite();
    engine::Rect local, src;
    if (!sprite || !sprite->image || !image->DrawnArea(local, src)) return whole;
    const engine::Image& pixels = *sprite->image;
    // The drawn area is cut to the picture, so no pixel outside it is read.
    const int xa = std::max(0, static_cast<int>(src.x)), ya = std::max(0, static_cast<int>(src.y));
    const int xb = std::min(pixels.Width(), static_cast<int>(src.x + src.w));
    const int yb = std::min(pixels.Height(), static_cast<int>(src.y + src.h));
    // The bounds start inside out, and x1 still at -1 after the scan means that no pixel was solid
    // enough.
    int x0 = xb, y0 = yb, x1 = -1, y1 = -1;
    for (int y = ya; y < yb; ++y)
        for (int x = xa; x < xb; ++x)
            if (pixels.Pixel(x, y)[3] >= FACE_ALPHA) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    if (x1 < 0) return whole;
    // Through the picture's own mapping (aspect, slicing); image rows run down, local y up.
    const Vec2 a = image->SourceToLocal({static_cast<float>(x0), static_cast<float>(y1 + 1)});
    const Vec2 b = image->SourceToLocal({static_cast<float>(x1 + 1), static_cast<float>(y0)});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

// Centres the caption on the picture's face, not on the button. If a button from -280 to 280 has a
// face 546 wide at its left, with a shadow filling the rest, the text is centred at -280 + 273 =
// -7. The floor of 1 keeps the box from turning negative when the margins exceed the face. With a
// null key the caption stays as given.
engine::Text* ButtonLabel(Scene& scene, engine::Button* button, const std::string& caption, float fontSize,
                          const char* key) {
    GameObject* go = button->gameObject();
    const auto* image = go->GetComponent<engine::UIImage>();
    const engine::Rect face = image ? Face(image) : engine::RectOf(go)->LocalRect();
    engine::Text* text =
        OverLabel(scene, "Label", go, caption, fontSize,
                  {std::max(1.0f, face.w - 2 * LABEL_MARGIN_X), std::max(1.0f, face.h - 2 * LABEL_MARGIN_Y)},
                  {face.x + face.w * 0.5f, face.y + face.h * 0.5f});
    text->SetCentredInk(true);
    if (key) Localized(text, key);
    return text;
}

// Adds a new component on each call, so use it once per text. It returns the same text, which lets
// callers go on setting it.
engine::Text* Localized(engine::Text* text, const char* key) {
    text->gameObject()->AddComponent<LocalizedText>()->SetKey(key);
    return text;
}

BalanceCoinTextbox* Counter(Scene& scene, const std::string& name, GameObject* parent, float fontSize,
                            Vec2 size, Vec2 pos, Color color, engine::Text::Align align) {
    engine::Text* label = Label(scene, name, parent, "0", fontSize, size, pos, color, align);
    auto* box = label->gameObject()->AddComponent<BalanceCoinTextbox>();
    box->SetAmount(0);
    return box;
}

engine::ParticleSystem* Burst(Scene& scene, const std::string& name, GameObject* parent, int count,
                              float lifetime, float speed, float size, Color a, Color b, const char* sprite) {
    GameObject* go = scene.Create(name, parent);
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->SetSortingOrder(SCREEN_EFFECT_SORTING);
    // A reference to the system's own settings; a copy here would lose everything set below.
    engine::ParticleSystem::Settings& s = ps->Main();
    s.burstCount = count;
    s.lifetime = lifetime;
    s.speed = speed;
    s.size = size;
    s.startColorA = a;
    s.startColorB = b;
    s.endSizeFactor = 0.2f;
    s.fadeOut = true;
    s.sprite = engine::SpriteAssets::Load(std::string("Sprites/Effects/") + sprite);
    return ps;
}

engine::Button* SoundButton(Scene& scene, const std::string& name, GameObject* parent, Vec2 size, Vec2 pos) {
    engine::Button* button = MakeButton(scene, name, parent, "button_sound_on", size, pos);
    auto* view = button->gameObject()->AddComponent<SoundButtonView>();
    view->SetPictures(button->gameObject()->GetComponent<engine::UIImage>(), UiPic("button_sound_on"),
                      UiPic("button_sound_off"));
    // The press only flips the shared sound setting and captures nothing, so the buttons on
    // different screens act on the same state. The picture is left to the view.
    button->onClick.AddListener([] { Settings::ChangeSound(!Settings::Current().SoundOn()); });
    return button;
}

engine::Button* WideButton(Scene& scene, const std::string& name, GameObject* parent, const char* sprite,
                           Vec2 size, Vec2 pos, const char* caption, const char* key, engine::Text** label) {
    engine::Button* b = MakeButton(scene, name, parent, sprite, size, pos);
    // This has to come before ButtonLabel, which measures the picture as drawn. With the aspect
    // kept, a square picture in a 560 by 160 button would be drawn 160 wide, and the caption would
    // be squeezed into that.
    b->gameObject()->GetComponent<engine::UIImage>()->SetPreserveAspect(false);
    engine::Text* text = ButtonLabel(scene, b, caption, BUTTON_SIZE, key);
    // The caption is handed back only to callers that pass a place for it.
    if (label) *label = text;
    return b;
}

}  // namespace ScreenKit

}  // namespace game
