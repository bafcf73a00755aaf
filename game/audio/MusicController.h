#pragma once
// The game's music: the menu theme on the splash and the menu, the play theme during a level and
// its summary, each a stream that loops (engine::AudioStream). The play theme has a second layer
// that comes in when the level speeds up and goes at the next level.
//
// What is heard is the music volume (the settings' slider) times three dips, each moving smoothly:
//   - the theme's own fade: a change of theme fades the old one out, then the new one in;
//   - ducking: under the summary's count-up (while the duck hook says so) and for a while after a
//     crate completes (Duck), the music sinks to DUCK_GAIN, so the effects stand out;
//   - pause and background: the music fades to silence, then its stream pauses (no decoding);
//     it picks up where it was and fades back in.
// The Sound switch stays the master mute (the listener volume, SoundsController). The fades count
// the frame's unscaled time: they go on while a pause holds the game's clock.
#include <functional>
#include <memory>

#include "engine/audio/AudioStream.h"
#include "engine/scene/Component.h"
#include "game/core/GameContext.h"

namespace game {

class MusicController : public GamePart<MusicController, &GameContext::musicController> {
  public:
    enum class Theme { None, Menu, Play };

    // Ducking: the music's gain under the effects it makes room for (about -9 dB), how fast it
    // gets there and how fast it comes back.
    static constexpr float DUCK_GAIN = 0.35f;
    static constexpr float DUCK_ATTACK_TIME = 0.15f;
    static constexpr float DUCK_RELEASE_TIME = 0.6f;
    // How long a completed crate keeps the music down (its burst, popup and bonus).
    static constexpr float CRATE_DUCK_TIME = 1.2f;
    static constexpr float PAUSE_FADE_TIME = 0.5f;
    static constexpr float BACKGROUND_FADE_TIME = 0.25f;
    // A change of theme: this long out, as long in.
    static constexpr float THEME_FADE_TIME = 0.6f;
    static constexpr float LAYER_FADE_TIME = 2.0f;

    // What the scene tells the music, asked every frame: whether a level (or its summary) is on
    // screen, whether something wants the music ducked now, whether the game is paused.
    struct Hooks {
        std::function<bool()> inPlay;
        std::function<bool()> duckHeld;
        std::function<bool()> paused;
    };
    Hooks& GetHooks() { return m_hooks; }

    // Scene set-up: the two themes (the play theme's layer 1, if it has one, is the added layer).
    void SetThemes(std::unique_ptr<engine::AudioStream> menu, std::unique_ptr<engine::AudioStream> play);
    engine::AudioStream* MenuTheme() const { return m_menu.get(); }
    engine::AudioStream* PlayTheme() const { return m_play.get(); }

    // The music volume, 0..1 (the settings' slider as a gain). At 0 the stream pauses.
    void SetVolume(float volume);
    float Volume() const { return m_volume; }
    // Ducks the music for `seconds` from now (a later end wins).
    void Duck(float seconds);
    // The play theme's second layer in, or out (at once: a new level starts without it).
    void AddPlayLayer();
    void RemovePlayLayer();

    void Update() override;
    void OnAppEvent(engine::AppEvent event) override;

    Theme CurrentTheme() const { return m_theme; }
    // The gain the playing theme is set to, and its parts.
    float Gain() const { return m_gain; }
    float DuckLevel() const { return m_duck; }
    float PauseFadeLevel() const { return m_fade; }

  private:
    engine::AudioStream* Stream(Theme theme) const;
    static float Toward(float value, float target, float step);

    Hooks m_hooks;
    std::unique_ptr<engine::AudioStream> m_menu, m_play;
    Theme m_theme = Theme::None;
    float m_volume = 1.0f;
    float m_themeFade = 0.0f;
    float m_duck = 1.0f;
    float m_fade = 1.0f;
    float m_layer = 0.0f;
    bool m_layerWanted = false;
    bool m_background = false;
    float m_gain = 0.0f;
    double m_clock = 0;  // unscaled seconds since the controller began
    double m_duckUntil = -1;
};

}  // namespace game
