#pragma once
// One voice: plays one clip at a time with its own pitch, volume, loop flag and on/off switch.
// With an OpenAL device open it drives an OpenAL source; otherwise (headless) it keeps the same
// observable state by game time: a clip "plays" for its length / pitch seconds of
// Time::GameTime() after Play(), or until Stop() if it loops.
#include <memory>

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioChannel {
  public:
    AudioChannel();
    ~AudioChannel();
    AudioChannel(const AudioChannel&) = delete;
    AudioChannel& operator=(const AudioChannel&) = delete;

    // Changing the clip stops what the channel was playing; nullptr clears it.
    void SetClip(std::shared_ptr<AudioClip> clip);
    const std::shared_ptr<AudioClip>& Clip() const { return m_clip; }

    // Starts the clip from its beginning (also when it was already playing). Does nothing on a
    // disabled channel or without a clip.
    void Play();
    void Stop();
    bool IsPlaying() const;

    // Playback speed and pitch factor, default 1; values at or below 0 are raised to MIN_PITCH.
    // A change while playing takes effect from that moment on.
    void SetPitch(float pitch);
    float Pitch() const { return m_pitch; }
    // Gain 0..1 (clamped), default 1.
    void SetVolume(float volume);
    float Volume() const { return m_volume; }
    void SetLoop(bool loop);
    bool Loop() const { return m_loop; }
    // A disabled channel is silent: disabling stops it, and Play does nothing until re-enabled.
    void SetEnabled(bool enabled);
    bool Enabled() const { return m_enabled; }

    // True when this channel drives an OpenAL source, false when it runs headless.
    bool HasSource() const { return m_source != 0; }
    // The OpenAL source name, 0 when headless (for tests that read the source's state).
    unsigned Source() const { return m_source; }

    static constexpr float MIN_PITCH = 0.01f;

  private:
    friend class Audio;
    void AttachSource();  // called by Audio when a device opens (and on construction)
    void DetachSource();  // called by Audio before the device closes
    void ApplyAll();      // pushes pitch, gain and loop to the source
    // Headless bookkeeping: clip seconds played up to m_markTime.
    void Advance() const;

    std::shared_ptr<AudioClip> m_clip;
    float m_pitch = 1.0f;
    float m_volume = 1.0f;
    bool m_loop = false;
    bool m_enabled = true;
    unsigned m_source = 0;

    // Headless state.
    mutable bool m_playing = false;
    mutable double m_position = 0;  // seconds into the clip
    mutable double m_markTime = 0;  // game time m_position was measured at
};

}  // namespace engine
