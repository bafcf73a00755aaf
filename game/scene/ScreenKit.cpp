/*
 * Makes scene objects and fits them with the components and defaults the screens share. The richer
 * builders rest on the plainer ones: WideButton calls MakeButton and OverLabel, OverLabel calls
 * Label, and MakeButton and Label start from Rect, which creates the object with its size and
 * place. Most of them return the component rather than the object, which is then reached through
 * gameObject().
 */
#include "game/scene/ScreenKit.h"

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

namespace ScreenKit {

std::shared_ptr<engine::Sprite> UiPic(const std::string& name) {
    return engine::SpriteAssets::Load("Sprites/UI/" + name);
}

GameObject* Rect(Scene& scene, const std::string& name, GameObject* parent, Vec2 size, Vec2 pos) {
    GameObject* go = scene.Create(name, parent);
    go->AddComponent<engine::RectTransform>(size);
    go->transform().SetLocalPosition(pos);
    return go;
}

GameObject* FullRect(Scene& scene, const std::string& name, GameObject* parent) {
    GameObject* go = scene.Create(name, parent);
    // With fill-parent on, the rect takes its parent's extent, so the 0 x 0 given here isn't the
    // size on screen.
    go->AddComponent<engine::RectTransform>(Vec2{0, 0})->SetFillParent(true);
    return go;
}

GameObject* TopBand(Scene& scene, const std::string& name, GameObject* parent, float height) {
    GameObject* go = scene.Create(name, parent);
    auto* rect = go->AddComponent<engine::RectTransform>(Vec2{1080, height});
    rect->SetAnchor({0.5f, 1});
    // The anchor is the middle of the parent's top edge, and the offset puts the band's centre
    // half its height below it. A band of TOP_BAND, 150, sits at y = -75 and covers 0 to -150.
    go->transform().SetLocalPosition({0, -height * 0.5f});
    return go;
}

engine::UIImage* Picture(Scene& scene, const std::string& name, GameObject* parent, const std::string& sprite,
                         Vec2 size, Vec2 pos) {
    GameObject* go = Rect(scene, name, parent, size, pos);
    auto* image = go->AddComponent<engine::UIImage>(UiPic(sprite));
    image->SetPreserveAspect(true);
    return image;
}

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
    // The requested size is the upper limit: a caption of 48 may shrink to 24 when a translation
    // runs longer than the English text.
    label->SetBestFit(true, fontSize * MIN_FIT);
    return label;
}

engine::Text* OverLabel(Scene& scene, const std::string& name, GameObject* parent, const std::string& text,
                        float fontSize, Vec2 size, Vec2 pos, engine::Text::Align align) {
    engine::Text* label = Label(scene, name, parent, text, fontSize, size, pos, WHITE, align);
    label->SetOutline(OUTLINE_DARK, 5);
    return label;
}

engine::Button* MakeButton(Scene& scene, const std::string& name, GameObject* parent,
                           const std::string& sprite, Vec2 size, Vec2 pos) {
    GameObject* go = Rect(scene, name, parent, size, pos);
    auto* image = go->AddComponent<engine::UIImage>(UiPic(sprite));
    image->SetPreserveAspect(true);
    auto* button = go->AddComponent<engine::Button>();
    // SoundButton and WideButton fetch this same image again with GetComponent, so it has to stay
    // on the button's own object.
    button->SetTargetGraphic(image);
    return button;
}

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
    // The setting is read at each tap, not at build time, so the switch stays right when another
    // control has changed the sound in between. The listener captures nothing and so needs no Ref.
    button->onClick.AddListener([] { Settings::ChangeSound(!Settings::Current().SoundOn()); });
    return button;
}

engine::Button* WideButton(Scene& scene, const std::string& name, GameObject* parent, const char* sprite,
                           Vec2 size, Vec2 pos, const char* caption, const char* key, engine::Text** label) {
    engine::Button* b = MakeButton(scene, name, parent, sprite, size, pos);
    b->gameObject()->GetComponent<engine::UIImage>()->SetPreserveAspect(false);
    // The caption box is 60 narrower and 50 lower than the button: a 440 x 170 button gets a 380 x
    // 120 box, raised by 6. A button must be wider than 60 and taller than 50 to leave the text
    // any room.
    engine::Text* text =
        OverLabel(scene, "Label", b->gameObject(), caption, BUTTON_SIZE, {size.x - 60, size.y - 50}, {0, 6});
    // A null key leaves the caption as plain text, which suits a label that a view is to write
    // itself, such as the value on a settings switch.
    if (key) Localized(text, key);
    if (label) *label = text;
    return b;
}

}  // namespace ScreenKit
