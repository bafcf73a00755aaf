/*
 * Plays effects through a pool of shared channels and one separate channel for bin hits. The Play
 * methods for single effects go through PlayClip, which takes the first idle channel and applies
 * the effects volume; PlayScoreBin bypasses the pool, so it neither waits for a free channel nor
 * follows ChannelOnOff.
 */
#include "game/audio/SoundsController.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/core/Random.h"
#include "engine/scene/Scene.h"
#include "game/core/GameContext.h"

namespace game {

using engine::Audio;

SoundsController::SoundsController() {
    for (auto& ch : m_sfxSources) ch = Audio::CreateChannel();
    m_collectItemsSource = Audio::CreateChannel();
    m_collectItemsSource->SetVolume(COLLECT_ITEMS_VOLUME);
}

SoundsController::~SoundsController() = default;

void SoundsController::SetClips(const Clips& clips) {
    m_clips = clips;
}

SoundsController::Channel* SoundsController::GetFreeAudioSource() {
    for (auto& ch : m_sfxSources)
        if (!ch->IsPlaying()) return ch.get();
    return nullptr;
}

SoundsController::Channel* SoundsController::PlayClip(const Clip& clip, float volume, float pitch) {
    Channel* ch = GetFreeAudioSource();
    if (ch && ch->Enabled()) {
        ch->SetClip(clip);
        ch->Play();
        ch->SetPitch(pitch);
        // The effects volume is multiplied in at the start of each sound: a woosh at 0.65 with
        // effects at 0.5 plays at 0.325.
        ch->SetVolume(volume * m_effectsVolume);
    }
    return ch;
}

void SoundsController::SetEffectsVolume(float volume) {
    m_effectsVolume = std::clamp(volume, 0.0f, 1.0f);
    // PlayScoreBin sets no volume of its own, so the bin-hit channel has to be rescaled here; at
    // 0.5 it gets 0.4.
    m_collectItemsSource->SetVolume(COLLECT_ITEMS_VOLUME * m_effectsVolume);
}

float SoundsController::SliderGain(int percent) {
    const float v = static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
    // Position 50 gives 0.25, and positions outside 0 to 100 count as the nearest end.
    return v * v;
}

void SoundsController::PlayScoreBin(int index) {
    m_collectItemsSource->SetClip(m_clips.itemHitBin);
    // Index 0 plays at 1.0, 3 at 1.75 and 8 at 3.0; from there on the cap holds.
    m_collectItemsSource->SetPitch(
        std::min(1.0f + SCORE_BIN_PITCH_STEP * static_cast<float>(index), MAX_SCORE_BIN_PITCH));
    m_collectItemsSource->Play();
}

void SoundsController::PlayDrag(bool start) {
    PlayClip(start ? m_clips.start_drag : m_clips.end_drag, 1, 1);
}
void SoundsController::PlayCoinsBalance() {
    PlayClip(m_clips.coinsBalance, 1, 1);
}
void SoundsController::PlayBoostColected() {
    PlayClip(m_clips.boostCollected, 1, 1);
}
void SoundsController::PlayWoosh(float pitch) {
    PlayClip(m_clips.woosh, 0.65f, pitch);
}

void SoundsController::DisableEnableMixer(bool disable) {
    // Channel volumes stay untouched, so the slider's setting is still there when sound returns.
    Audio::SetListenerVolume(disable ? 0.0f : 1.0f);
}

void SoundsController::ChannelOnOff(bool /*music_channel*/, bool channel_on) {
    if (!channel_on) StopAllSFX();
    for (auto& ch : m_sfxSources) ch->SetEnabled(channel_on);
}

void SoundsController::StopAllSFX() {
    for (auto& ch : m_sfxSources) StopClip(ch.get());
}

void SoundsController::StopClip(Channel* audio_source) {
    if (!audio_source) return;
    audio_source->Stop();
    // Dropping the clip gives up the channel's hold on it; PlayClip sets a clip again before each
    // Play.
    audio_source->SetClip(nullptr);
}

SoundsController::Clip SoundsController::PickRandomFromArray(const std::vector<Clip>& array) {
    // An empty list has no valid index to draw, so it must be caught before the random pick.
    if (array.empty()) return nullptr;
    return array[static_cast<size_t>(engine::Random::Effects().Range(0, static_cast<int>(array.size())))];
}

}  // namespace game
