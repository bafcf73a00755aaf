#pragma once
// The house style of the screens, and the small builders every screen is made of: rect objects
// on the 1080 x 1920 reference canvas, pictures of Sprites/UI, labels and outlined labels that fit
// their box, buttons, captions that follow the language, coin counters and particle bursts.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace engine {
class GameObject;
class ParticleSystem;
class Scene;
class UIImage;
struct Sprite;
}  // namespace engine

namespace game {

class BalanceCoinTextbox;

namespace ScreenKit {

using engine::Color;
using engine::GameObject;
using engine::Scene;
using engine::Vec2;

// Colours of the house style.
inline const Color TEXT_DARK = Color::Bytes(30, 30, 35, 255);
inline const Color OUTLINE_DARK = Color::Bytes(20, 24, 28, 255);
inline const Color GOLD = Color::Bytes(255, 196, 0, 255);
inline const Color WHITE{1, 1, 1, 1};

// Type sizes of the house style, in canvas units.
inline constexpr float HUD_SIZE = 54;
inline constexpr float HUD_NUMBER_SIZE = 48;
inline constexpr float BANNER_SIZE = 64;
inline constexpr float ROW_SIZE = 48;
inline constexpr float TOTAL_SIZE = 80;
inline constexpr float BUTTON_SIZE = 56;

// A text too long for its box is set smaller, down to this share of its size.
inline constexpr float MIN_FIT = 0.5f;

// Height of the band above the play area on the reference screen.
inline constexpr float TOP_BAND = 150;
// Sorting order of screen particle effects: above every play-field picture.
inline constexpr int SCREEN_EFFECT_SORTING = 900;

std::shared_ptr<engine::Sprite> UiPic(const std::string& name);

GameObject* Rect(Scene& scene, const std::string& name, GameObject* parent, Vec2 size, Vec2 pos = {0, 0});
GameObject* FullRect(Scene& scene, const std::string& name, GameObject* parent);
// A band anchored to the top edge of its parent, `height` tall, whose children are placed from
// the band's centre line.
GameObject* TopBand(Scene& scene, const std::string& name, GameObject* parent, float height);

engine::UIImage* Picture(Scene& scene, const std::string& name, GameObject* parent, const std::string& sprite,
                         Vec2 size, Vec2 pos = {0, 0});
engine::UIImage* Fill(GameObject* go, Color color, bool catchPresses);

engine::Text* Label(Scene& scene, const std::string& name, GameObject* parent, const std::string& text,
                    float fontSize, Vec2 size, Vec2 pos, Color color,
                    engine::Text::Align align = engine::Text::Align::Center, bool bold = true);
// White text with a dark outline, for text over the play field or a picture.
engine::Text* OverLabel(Scene& scene, const std::string& name, GameObject* parent, const std::string& text,
                        float fontSize, Vec2 size, Vec2 pos,
                        engine::Text::Align align = engine::Text::Align::Center);

engine::Button* MakeButton(Scene& scene, const std::string& name, GameObject* parent,
                           const std::string& sprite, Vec2 size, Vec2 pos);
// The face of a picture as drawn: the bounds of its opaque part, its soft drop shadow left out, in
// the picture's own space (canvas units, like its RectTransform's LocalRect). The whole rectangle
// when it has no sprite.
engine::Rect Face(const engine::UIImage* image);
// Pixels at least this opaque are the face of a button's picture; its drop shadow is fainter.
inline constexpr uint8_t FACE_ALPHA = 200;
// The caption of a button: white with a dark outline, in a box on the face of the button's picture
// (the face less a margin on each side), its ink centred there (a term key's text when `key` is
// set).
engine::Text* ButtonLabel(Scene& scene, engine::Button* button, const std::string& caption, float fontSize,
                          const char* key);
// The margin between a button's face and its caption's box.
inline constexpr float LABEL_MARGIN_X = 25;
inline constexpr float LABEL_MARGIN_Y = 22;
// A button stretched to its size, with an outlined caption (a term key's text when `key` is set;
// `label`, when given, receives the caption).
engine::Button* WideButton(Scene& scene, const std::string& name, GameObject* parent, const char* sprite,
                           Vec2 size, Vec2 pos, const char* caption, const char* key,
                           engine::Text** label = nullptr);
// A round sound button whose picture follows the sound setting; a tap switches the sound.
engine::Button* SoundButton(Scene& scene, const std::string& name, GameObject* parent, Vec2 size, Vec2 pos);

// A caption that shows the text of a term key in the language in use, and follows it.
engine::Text* Localized(engine::Text* text, const char* key);

// A click on `button` calls `method` of `receiver` while the receiver lives.
template <typename T>
void OnClick(engine::Button* button, T* receiver, void (T::*method)()) {
    engine::Ref<T> ref(receiver);
    button->onClick.AddListener([ref, method] {
        if (T* t = ref.Get()) (t->*method)();
    });
}

BalanceCoinTextbox* Counter(Scene& scene, const std::string& name, GameObject* parent, float fontSize,
                            Vec2 size, Vec2 pos, Color color, engine::Text::Align align);

engine::ParticleSystem* Burst(Scene& scene, const std::string& name, GameObject* parent, int count,
                              float lifetime, float speed, float size, Color a, Color b, const char* sprite);

}  // namespace ScreenKit

}  // namespace game
