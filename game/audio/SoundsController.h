#pragma once
// The game's short sound effects: ten clips, a pool of five shared channels (taken in order of
// preference, never stolen: a sound with no free channel is dropped) and one channel kept for the
// bin-hit sound, whose pitch rises with the player's run of correct hits. The music is
// MusicController's.
#include <array>
#include <memory>
#include <vector>

#include "engine/audio/AudioChannel.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/GameContext.h"

namespace game {

class SoundsController : public GamePart<SoundsController, &GameContext::soundsController> {
  public:
    using Clip = std::shared_ptr<engine::AudioClip>;
    using Channel = engine::AudioChannel;

    static constexpr int NUM_SFX_SOURCES = 5;
    // The bin-hit pitch rises by this much for each step of the run ...
    static constexpr float SCORE_BIN_PITCH_STEP = 0.25f;
    // ... up to this: a run of 8 reaches it. Higher, the clip's mallet tone leaves the ear's
    // 1-3 kHz band and rings under a tenth of a second, a squeak instead of the same hit.
    static constexpr float MAX_SCORE_BIN_PITCH = 3.0f;
    // The bin-hit channel plays a little under full volume so a long run does not tire the ear.
    static constexpr float COLLECT_ITEMS_VOLUME = 0.8f;

    SoundsController();
    ~SoundsController() override;

    // Plays `clip` on a free shared channel; the channel used (also when it is switched off and
    // nothing sounded), or nullptr when all five are busy.
    Channel* PlayClip(const Clip& clip, float volume, float pitch);
    // The first shared channel that is not playing, or nullptr.
    Channel* GetFreeAudioSource();

    // The bin-hit sound on its own channel at pitch 1 + SCORE_BIN_PITCH_STEP x `index`, at most
    // MAX_SCORE_BIN_PITCH; a new hit restarts it.
    void PlayScoreBin(int index);
    void PlayDrag(bool start);
    void PlayCoinsBalance();
    void PlayBoostColected();
    void PlayWoosh(float pitch);

    // The effects' volume 0..1 (the settings' slider as a gain): each effect's own volume is
    // scaled by it from the next sound on, the bin-hit channel's at once.
    void SetEffectsVolume(float volume);
    float EffectsVolume() const { return m_effectsVolume; }
    // A volume slider's position (0..100) as a gain: its square, so equal steps of the slider
    // sound like equal steps of loudness (half way is about -12 dB).
    static float SliderGain(int percent);

    // Every sound on or off at once through the listener volume.
    void DisableEnableMixer(bool disable);
    // Switches the five shared channels on or off (off stops them first). `music_channel` is kept
    // for callers that name a channel kind; the music is MusicController's, with its own volume,
    // so it changes nothing here.
    void ChannelOnOff(bool music_channel, bool channel_on);
    void StopAllSFX();
    void StopClip(Channel* audio_source);
    // One clip picked uniformly, or nullptr for an empty list.
    static Clip PickRandomFromArray(const std::vector<Clip>& array);

    // Scene set-up: the ten clips and the channels.
    struct Clips {
        Clip showResults, itemHitBin, particle, mistake, woosh, boostCollected, coinsBalance, start_drag,
            end_drag, star_collected;
    };
    void SetClips(const Clips& clips);
    const Clips& GetClips() const { return m_clips; }
    Channel& SfxSource(int i) { return *m_sfxSources.at(static_cast<size_t>(i)); }
    Channel& CollectItemsSource() { return *m_collectItemsSource; }

  private:
    Clips m_clips;
    std::array<std::unique_ptr<Channel>, NUM_SFX_SOURCES> m_sfxSources;  // m_SFX_Source1 .. 5
    std::unique_ptr<Channel> m_collectItemsSource;
    float m_effectsVolume = 1.0f;
};

}  // namespace game
