/*
 * Plays one or more equally long layers as a single endless loop, mixing them into a small ring of
 * OpenAL buffers. Play and AttachSource fill the ring through StartSource; after that Update must
 * be called often enough to refill the buffers already played. Without a source, the position is
 * worked out from game time instead. AttachSource and DetachSource carry the position between the
 * two modes, so a stream goes on from the same place when the device opens or closes. m_position
 * counts frames, while Position returns seconds.
 */
#include "engine/audio/AudioStream.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/time/Time.h"

namespace engine {

AudioStream::AudioStream(std::vector<std::unique_ptr<StreamSource>> layers) : m_layers(std::move(layers)) {
    if (m_layers.empty()) throw std::invalid_argument("a stream needs a layer");
    // All layers share one m_nextFrame, so they must match in shape, and a length of 0 would break
    // the modulo steps. The checks throw before Register because no destructor runs after a failed
    // constructor, and Audio would be left with a dangling pointer.
    for (const auto& l : m_layers) {
        if (!l) throw std::invalid_argument("a stream's layer is missing");
        if (l->Channels() != m_layers[0]->Channels() || l->SampleRate() != m_layers[0]->SampleRate() ||
            l->Frames() != m_layers[0]->Frames() || l->Frames() == 0)
            throw std::invalid_argument("a stream's layers differ in channels, rate or length");
    }
    m_layerVolumes.assign(m_layers.size(), 1.0f);
    const size_t samples = BUFFER_FRAMES * static_cast<size_t>(Channels());
    m_mix.resize(samples);
    m_scratch.resize(samples);
    Audio::Register(this);
    AttachSource();
}

AudioStream::~AudioStream() {
    DetachSource();
    Audio::Unregister(this);
}

std::unique_ptr<AudioStream> AudioStream::Open(const std::vector<std::string>& rels) {
    namespace fs = std::filesystem;
    std::vector<std::unique_ptr<StreamSource>> layers;
    for (const std::string& rel : rels) {
        fs::path path = Assets::PathOf(rel);
        if (!path.has_extension()) path += ".ogg";
        layers.push_back(OggSource::Open(path.string()));
    }
    try {
        return std::make_unique<AudioStream>(std::move(layers));
    } catch (const std::invalid_argument& e) {
        // Only the first layer's name goes into the message, even if another one is at fault.
        throw AssetError(std::string(e.what()) + ": " + (rels.empty() ? std::string() : rels.front()));
    }
}

int AudioStream::SampleRate() const {
    return m_layers[0]->SampleRate();
}
int AudioStream::Channels() const {
    return m_layers[0]->Channels();
}
double AudioStream::Length() const {
    return static_cast<double>(m_layers[0]->Frames()) / SampleRate();
}

void AudioStream::AttachSource() {
    if (m_source || !Audio::DeviceOpen()) return;
    alGetError();
    ALuint s = 0;
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) return;  // no voice left: the stream stays headless
    std::vector<ALuint> buffers(NUM_BUFFERS);
    alGenBuffers(NUM_BUFFERS, buffers.data());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteSources(1, &s);
        return;
    }
    m_source = s;
    m_buffers.assign(buffers.begin(), buffers.end());
    // Fixed at the listener with no rolloff, so distance never changes the music's loudness.
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(s, AL_POSITION, 0, 0, 0);
    alSourcef(s, AL_ROLLOFF_FACTOR, 0);
    alSourcef(s, AL_GAIN, m_volume);
    // Headless time so far becomes where the device takes over.
    if (m_playing) {
        // Adds the time since the last mark; for a paused stream it returns at once and the frozen
        // position is used.
        HeadlessAdvance();
        m_nextFrame = static_cast<size_t>(m_position) % m_layers[0]->Frames();
        StartSource();
        // StartSource always starts playback, so a paused stream is paused again here, with its
        // buffers ready for Resume.
        if (m_paused) alSourcePause(m_source);
    }
}

void AudioStream::DetachSource() {
    if (!m_source) return;
    // Must be read before the source and m_queuedStarts go, as Position needs both. It gives
    // seconds, turned back into frames: 2.5 s at 48000 Hz is frame 120000.
    const double heard = Position() * SampleRate();
    if (Audio::DeviceOpen()) {
        alSourceStop(m_source);
        alSourcei(m_source, AL_BUFFER, 0);
        ALuint s = m_source;
        alDeleteSources(1, &s);
        alDeleteBuffers(static_cast<ALsizei>(m_buffers.size()), m_buffers.data());
    }
    m_source = 0;
    m_buffers.clear();
    m_queuedStarts.clear();
    m_position = heard;
    m_markTime = Time::GameTime();
}

void AudioStream::FillAndQueue(unsigned buffer) {
    const size_t samples = m_mix.size();
    // A single layer at full volume needs no mixing, so its samples go straight into m_mix.
    const bool plain = m_layers.size() == 1 && m_layerVolumes[0] >= 1.0f;
    if (plain) {
        m_layers[0]->ReadLooping(m_mix.data(), BUFFER_FRAMES);
    } else {
        std::vector<float> sum(samples, 0.0f);
        for (size_t l = 0; l < m_layers.size(); ++l) {
            // Every layer is read, heard or not, so all stay at the same frame.
            m_layers[l]->ReadLooping(m_scratch.data(), BUFFER_FRAMES);
            const float g = m_layerVolumes[l];
            if (g <= 0) continue;
            for (size_t i = 0; i < samples; ++i) sum[i] += g * static_cast<float>(m_scratch[i]);
        }
        // Loud layers can add up past the 16-bit range: 30000 + 10000 is held at 32767 instead of
        // wrapping to a negative value.
        for (size_t i = 0; i < samples; ++i)
            m_mix[i] = static_cast<int16_t>(std::lround(std::clamp(sum[i], -32768.0f, 32767.0f)));
    }
    ALuint b = buffer;
    alBufferData(b, Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, m_mix.data(),
                 static_cast<ALsizei>(samples * sizeof(int16_t)), SampleRate());
    alSourceQueueBuffers(m_source, 1, &b);
    // m_queuedStarts mirrors the source's queue, oldest first: one loop frame for each queued
    // buffer. Position depends on the two staying in step.
    m_queuedStarts.push_back(m_nextFrame);
    m_nextFrame = (m_nextFrame + BUFFER_FRAMES) % m_layers[0]->Frames();
}

// Starts afresh from m_nextFrame, which the caller sets first. The source must be stopped before
// its queue can be cleared, and filling the buffers moves m_nextFrame past all of them.
void AudioStream::StartSource() {
    alSourceStop(m_source);
    alSourcei(m_source, AL_BUFFER, 0);  // unqueues everything
    m_queuedStarts.clear();
    for (auto& l : m_layers) l->Seek(m_nextFrame);
    for (unsigned b : m_buffers) FillAndQueue(b);
    alSourcePlay(m_source);
}

// Always restarts from frame 0, even when paused. The headless fields are set in both modes, so
// the stream has a valid position without a source.
void AudioStream::Play() {
    m_playing = true;
    m_paused = false;
    m_position = 0;
    m_markTime = Time::GameTime();
    if (!m_source) return;
    m_nextFrame = 0;
    StartSource();
}

void AudioStream::Pause() {
    if (!m_playing || m_paused) return;
    // Must come before m_paused is set, since HeadlessAdvance does nothing on a paused stream and
    // the time since the last mark would be lost.
    HeadlessAdvance();
    m_paused = true;
    if (m_source) alSourcePause(m_source);
}

void AudioStream::Resume() {
    if (!m_playing || !m_paused) return;
    m_paused = false;
    // Leaves the pause out of the count: played at 10 s, paused at 12 and resumed at 20, the
    // stream goes on from 2 s.
    m_markTime = Time::GameTime();
    if (m_source) alSourcePlay(m_source);
}

void AudioStream::Stop() {
    m_playing = false;
    m_paused = false;
    m_position = 0;
    if (!m_source) return;
    alSourceStop(m_source);
    alSourcei(m_source, AL_BUFFER, 0);
    m_queuedStarts.clear();
}

bool AudioStream::IsPlaying() const {
    return m_playing && !m_paused;
}

void AudioStream::SetVolume(float volume) {
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    if (m_source) alSourcef(m_source, AL_GAIN, m_volume);
}

// Applied while mixing, so buffers already queued keep the old level and the change is heard only
// after them. SetVolume acts on the source at once. An unknown layer is ignored.
void AudioStream::SetLayerVolume(size_t layer, float volume) {
    if (layer < m_layerVolumes.size()) m_layerVolumes[layer] = std::clamp(volume, 0.0f, 1.0f);
}

float AudioStream::LayerVolume(size_t layer) const {
    return layer < m_layerVolumes.size() ? m_layerVolumes[layer] : 0.0f;
}

void AudioStream::Update() {
    if (!m_source || !m_playing || m_paused) return;
    ALint processed = 0;
    alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
    // Each buffer is taken off, refilled and queued again at the end, its start frame leaving
    // m_queuedStarts at the same time.
    for (ALint i = 0; i < processed; ++i) {
        ALuint b = 0;
        alSourceUnqueueBuffers(m_source, 1, &b);
        if (!m_queuedStarts.empty()) m_queuedStarts.erase(m_queuedStarts.begin());
        FillAndQueue(b);
    }
    ALint state = AL_PLAYING;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) {
        // The queue ran dry (a frame came far too late): it is full again, play on.
        ++m_underruns;
        alSourcePlay(m_source);
    }
}

void AudioStream::HeadlessAdvance() const {
    if (!m_playing || m_paused) return;
    const double now = Time::GameTime();
    // Game time that runs backwards adds nothing. The wrap follows: at 44100 Hz in a loop of
    // 441000 frames, frame 430000 plus 0.5 s is 452050, which becomes 11050.
    m_position += std::max(0.0, now - m_markTime) * SampleRate();
    m_markTime = now;
    m_position = std::fmod(m_position, static_cast<double>(m_layers[0]->Frames()));
}

double AudioStream::Position() const {
    if (!m_playing) return 0;
    if (m_source) {
        if (m_queuedStarts.empty()) return static_cast<double>(m_nextFrame) / SampleRate();
        ALint offset = 0;
        alGetSourcei(m_source, AL_SAMPLE_OFFSET, &offset);
        // The offset counts from the oldest buffer still queued, so that buffer's start is added:
        // start 90000 plus offset 15000 in a 100000-frame loop is frame 5000.
        const double frame = std::fmod(static_cast<double>(m_queuedStarts.front()) + offset,
                                       static_cast<double>(m_layers[0]->Frames()));
        return frame / SampleRate();
    }
    HeadlessAdvance();
    return m_position / SampleRate();
}

}  // namespace engine
