/*
 * Plays a clip through an OpenAL source when the channel has one, and otherwise works out from
 * game time whether it would still be sounding. Audio attaches and detaches sources as the device
 * opens and closes; pitch, gain and loop live in the members, so ApplyAll can give them to a new
 * source. The headless position is brought up to date lazily, when the state is asked for or when
 * pitch or loop changes.
 */
#include "engine/audio/AudioChannel.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/time/Time.h"

namespace engine {

AudioChannel::AudioChannel() {
    Audio::Register(this);
    AttachSource();
}

AudioChannel::~AudioChannel() {
    DetachSource();
    Audio::Unregister(this);
}

void AudioChannel::AttachSource() {
    if (m_source || !Audio::DeviceOpen()) return;
    ALuint s = 0;
    // Clears any older error, so the check below speaks for alGenSources alone.
    alGetError();
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) return;  // out of voices: this channel stays headless
    m_source = s;
    // Plain 2D playback: no distance attenuation, no panning.
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(s, AL_POSITION, 0, 0, 0);
    alSourcef(s, AL_ROLLOFF_FACTOR, 0);
    ApplyAll();
    // Headless play is not carried over: a clip that was sounding by game time ends here.
    m_playing = false;
}

void AudioChannel::DetachSource() {
    if (!m_source) return;
    if (Audio::DeviceOpen()) {
        ALuint s = m_source;
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);
        alDeleteSources(1, &s);
    }
    m_source = 0;
    m_playing = false;
}

void AudioChannel::ApplyAll() {
    if (!m_source) return;
    alSourcef(m_source, AL_PITCH, m_pitch);
    alSourcef(m_source, AL_GAIN, m_volume);
    alSourcei(m_source, AL_LOOPING, m_loop ? AL_TRUE : AL_FALSE);
}

void AudioChannel::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == m_clip) return;
    Stop();
    if (m_source) alSourcei(m_source, AL_BUFFER, 0);  // let go of the old buffer before the clip can die
    m_clip = std::move(clip);
}

void AudioChannel::Play() {
    if (!m_enabled || !m_clip) return;
    if (m_source) {
        ALuint buffer = m_clip->EnsureBuffer();
        if (!buffer) return;
        // OpenAL refuses a new AL_BUFFER on a playing source, so it is stopped first.
        alSourceStop(m_source);
        alSourcei(m_source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourceRewind(m_source);
        alSourcePlay(m_source);
        return;
    }
    // A clip without frames has no length to play and never counts as playing.
    m_playing = m_clip->Frames() > 0;
    m_position = 0;
    m_markTime = Time::GameTime();
}

void AudioChannel::Stop() {
    if (m_source) alSourceStop(m_source);
    m_playing = false;
    m_position = 0;
}

void AudioChannel::Advance() const {
    // With a source m_playing stays false, so the setters can call this in either mode.
    if (!m_playing) return;
    double now = Time::GameTime();
    // Game time can be reset by tests; treat a step backwards as no time passing.
    double elapsed = std::max(0.0, now - m_markTime);
    m_markTime = now;
    // At pitch 2, half a second of game time moves one second through the clip. A looping clip of
    // 1.5 s that reaches 1.7 wraps to 0.2; one that does not loop ends there.
    m_position += elapsed * m_pitch;
    double length = m_clip ? m_clip->Length() : 0.0;
    if (m_loop) {
        if (length > 0) m_position = std::fmod(m_position, length);
    } else if (m_position >= length) {
        m_playing = false;
        m_position = 0;
    }
}

bool AudioChannel::IsPlaying() const {
    if (m_source) {
        ALint state = AL_STOPPED;
        alGetSourcei(m_source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }
    Advance();
    return m_playing;
}

void AudioChannel::SetPitch(float pitch) {
    Advance();  // time so far counts at the old pitch
    m_pitch = std::max(pitch, MIN_PITCH);
    if (m_source) alSourcef(m_source, AL_PITCH, m_pitch);
}

void AudioChannel::SetVolume(float volume) {
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    if (m_source) alSourcef(m_source, AL_GAIN, m_volume);
}

void AudioChannel::SetLoop(bool loop) {
    // Settles the time so far under the old flag, so a clip that already ran out ends instead of
    // being wrapped round by the new loop.
    Advance();
    m_loop = loop;
    if (m_source) alSourcei(m_source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void AudioChannel::SetEnabled(bool enabled) {
    if (!enabled) Stop();
    m_enabled = enabled;
}

}  // namespace engine
