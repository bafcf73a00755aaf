/*
 * Works out the music's gain afresh on each Update as volume times theme fade, duck level and
 * pause fade, then hands it to the current theme's stream. The other methods mostly store wishes,
 * such as a volume, a duck end time, a layer flag or a background flag, and Update moves the
 * levels toward them. Stream picks the stream from m_theme, which changes only once the old theme
 * has faded out.
 */
#include "game/audio/MusicController.h"

#include <algorithm>

#include "engine/time/Time.h"

namespace game {

void MusicController::SetThemes(std::unique_ptr<engine::AudioStream> menu,
                                std::unique_ptr<engine::AudioStream> play) {
    m_menu = std::move(menu);
    m_play = std::move(play);
    // A new play stream takes over the layer level reached so far; a stream with a single layer
    // has no layer 1 to set.
    if (m_play && m_play->Layers() > 1) m_play->SetLayerVolume(1, m_layer);
    // With None, the next Update skips the fade-out and starts the wanted theme from silence.
    m_theme = Theme::None;
}

void MusicController::SetVolume(float volume) {
    m_volume = std::clamp(volume, 0.0f, 1.0f);
}

void MusicController::Duck(float seconds) {
    // Keeping the later end means a short duck cannot cut a long one: at clock 10, Duck(1.2) ends
    // at 11.2, and Duck(0.5) at 10.3 leaves that standing.
    m_duckUntil = std::max(m_duckUntil, m_clock + seconds);
}

void MusicController::AddPlayLayer() {
    m_layerWanted = true;
}

void MusicController::RemovePlayLayer() {
    m_layerWanted = false;
    // Zeroing the level as well as the flag skips the two-second fade that Update would otherwise
    // run.
    m_layer = 0;
    if (m_play && m_play->Layers() > 1) m_play->SetLayerVolume(1, 0);
}

engine::AudioStream* MusicController::Stream(Theme theme) const {
    if (theme == Theme::Menu) return m_menu.get();
    if (theme == Theme::Play) return m_play.get();
    return nullptr;
}

// Stops exactly on the target, which lets Update test for a finished fade with <= 0; `step` must
// not be negative.
float MusicController::Toward(float value, float target, float step) {
    return value < target ? std::min(target, value + step) : std::max(target, value - step);
}

void MusicController::OnAppEvent(engine::AppEvent event) {
    if (event == engine::AppEvent::WillEnterBackground) m_background = true;
    if (event == engine::AppEvent::DidEnterForeground) m_background = false;
}

void MusicController::Update() {
    const float dt = engine::Time::UnscaledDeltaTime();
    m_clock += dt;

    // The theme: the old one fades out before the wanted one starts from its beginning.
    const Theme wanted = m_hooks.inPlay && m_hooks.inPlay() ? Theme::Play : Theme::Menu;
    if (wanted != m_theme) {
        m_themeFade = m_theme == Theme::None ? 0.0f : Toward(m_themeFade, 0, dt / THEME_FADE_TIME);
        if (m_themeFade <= 0) {
            // m_theme still names the old theme here, so Stop has to come before the assignment
            // below.
            if (engine::AudioStream* old = Stream(m_theme)) old->Stop();
            m_theme = wanted;
            if (engine::AudioStream* next = Stream(m_theme)) {
                next->SetVolume(0);
                next->Play();
            }
        }
    } else {
        // If the wanted theme flips back in mid-fade, this raises the level again from where it
        // stood, with no restart.
        m_themeFade = Toward(m_themeFade, 1, dt / THEME_FADE_TIME);
    }

    // Ducking, down quickly, up gently.
    const bool duck = m_clock < m_duckUntil || (m_hooks.duckHeld && m_hooks.duckHeld());
    const float duckTarget = duck ? DUCK_GAIN : 1.0f;
    const float duckTime = duck ? DUCK_ATTACK_TIME : DUCK_RELEASE_TIME;
    // The step is scaled by the distance 0.65, so a full dip takes 0.15 s: a frame of 0.015 s
    // moves the level by 0.065, ten frames in all.
    m_duck = Toward(m_duck, duckTarget, dt * (1 - DUCK_GAIN) / duckTime);

    // Pause and background: to silence, then the stream holds still.
    const bool paused = m_hooks.paused && m_hooks.paused();
    const bool away = paused || m_background;
    const float fadeTime = m_background ? BACKGROUND_FADE_TIME : PAUSE_FADE_TIME;
    m_fade = Toward(m_fade, away ? 0.0f : 1.0f, dt / fadeTime);

    m_layer = Toward(m_layer, m_layerWanted ? 1.0f : 0.0f, dt / LAYER_FADE_TIME);
    if (m_play && m_play->Layers() > 1) m_play->SetLayerVolume(1, m_layer);

    m_gain = m_volume * m_themeFade * m_duck * m_fade;
    engine::AudioStream* stream = Stream(m_theme);
    if (!stream) return;
    // Silent for good (faded away, or the slider at 0): the stream stops decoding until wanted.
    const bool hold = (away && m_fade <= 0) || m_volume <= 0;
    if (hold && stream->IsPlaying()) stream->Pause();
    if (!hold && stream->IsPaused()) stream->Resume();
    stream->SetVolume(m_gain);
    stream->Update();
}

}  // namespace game
