#pragma once
// The game's short sound effects: ten clips, a pool of five shared channels (taken in order of
// preference, never stolen: a sound with no free channel is dropped) and one channel kept for the
// bin-hit sound, whose pitch rises with the player's run of correct hits. No music.
#include <array>
#include <memory>
#include <vector>

#include "engine/audio/AudioChannel.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class SoundsController : public engine::Component {
  public:
    using Clip = std::shared_ptr<engine::AudioClip>;
    using Channel = engine::AudioChannel;

    static constexpr int NUM_SFX_SOURCES = 5;

    SoundsController();
    ~SoundsController() override;

    // The controller of the current scene: the cached one, else the first found in the scene.
    static SoundsController* Instance();

    // Plays `clip` on a free shared channel; the channel used (also when it is switched off and
    // nothing sounded), or nullptr when all five are busy.
    Channel* PlayClip(const Clip& clip, float volume, float pitch);
    // The first shared channel that is not playing, or nullptr.
    Channel* GetFreeAudioSource();

    void PlayScoreBin(int index);
    void PlayMistake();
    void PlayStar();
    void PlayParticle();
    void PlayShowResults();
    void PlayDrag(bool start);
    void PlayCoinsBalance();
    void PlayBoostColected();
    void PlayWoosh(float pitch);

    // Every sound on or off at once through the listener volume.
    void DisableEnableMixer(bool disable);
    // Switches the five shared channels on or off (off stops them first). `music_channel` is kept
    // for callers that name a channel kind; there is no music, so it changes nothing.
    void ChannelOnOff(bool music_channel, bool channel_on);
    void StopAllSFX();
    void StopClip(Channel* audio_source);
    void CleanAllSFXChannels();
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

    void Awake() override;
    void OnDestroy() override;

  private:
    Clips m_clips;
    std::array<std::unique_ptr<Channel>, NUM_SFX_SOURCES> m_sfxSources;  // m_SFX_Source1 .. 5
    std::unique_ptr<Channel> m_collectItemsSource;
    static inline engine::Ref<SoundsController> m_instance;
};
