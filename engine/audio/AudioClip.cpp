/*
 * Decodes WAV files into 16-bit samples and lends them to OpenAL as a buffer when one is needed.
 * Load checks the extension and LoadWav decodes through SDL, converting where the format differs.
 * The constructor registers the clip with Audio, so that Shutdown can release its buffer before
 * the device closes. The samples stay in memory after upload, which lets EnsureBuffer build a new
 * buffer when a device is opened again.
 */
#include "engine/audio/AudioClip.h"

#include <AL/al.h>
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"

namespace engine {
namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

std::shared_ptr<AudioClip> LoadWav(const std::string& path, const std::string& name) {
    SDL_AudioSpec spec;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    // Through the safe reader: a folder, a pipe or a device named like a sound is refused at once.
    const std::string bytes = Assets::ReadFile(path, "sound");
    // SDL reads straight from `bytes` without copying, so the string must outlive the load.
    // ReadFile's default 64 MiB limit keeps the size within an int.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &buf, &len))
        throw AssetError("cannot load sound: " + path + " (" + SDL_GetError() + ")");
    int outChannels = spec.channels >= 2 ? 2 : 1;
    SDL_AudioCVT cvt;
    // The sample rate is the same on both sides, so only the sample format and channel count can
    // change.
    int built = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS,
                                  static_cast<Uint8>(outChannels), spec.freq);
    if (built < 0) {
        SDL_FreeWAV(buf);
        throw AssetError("cannot convert sound: " + path + " (" + SDL_GetError() + ")");
    }
    // SDL converts in place, so the buffer needs room for the largest intermediate step: with a
    // len_mult of 4, 1000 bytes need 4000.
    std::vector<Uint8> work(static_cast<size_t>(len) * std::max(1, cvt.len_mult));
    std::memcpy(work.data(), buf, len);
    SDL_FreeWAV(buf);
    int outLen = static_cast<int>(len);
    if (built > 0) {
        cvt.buf = work.data();
        cvt.len = static_cast<int>(len);
        if (SDL_ConvertAudio(&cvt) < 0) throw AssetError("cannot convert sound: " + path);
        outLen = cvt.len_cvt;
    }
    // Two bytes per sample, whole frames only: 4003 bytes of stereo give 1000 frames, and the last
    // 3 bytes are dropped.
    size_t frames = static_cast<size_t>(outLen) / (2 * outChannels);
    std::vector<int16_t> samples(frames * outChannels);
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(int16_t));
    return std::make_shared<AudioClip>(name, outChannels, spec.freq, std::move(samples));
}

}  // namespace

AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::vector<int16_t> samples)
    : m_name(std::move(name)),
      m_channels(std::clamp(channels, 1, 2)),
      m_rate(std::max(1, sampleRate)),
      m_samples(std::move(samples)) {
    // Cuts an incomplete last frame, so 5 stereo samples become 4.
    m_samples.resize(m_samples.size() / m_channels * m_channels);
    Audio::Register(this);
}

AudioClip::~AudioClip() {
    ReleaseBuffer();
    Audio::Unregister(this);
}

float AudioClip::Length() const {
    return static_cast<float>(static_cast<double>(Frames()) / m_rate);
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& fullPath) {
    namespace fs = std::filesystem;
    fs::path p(fullPath);
    std::string ext = Lower(p.extension().string());
    std::string name = p.stem().string();
    if (ext == ".wav") return LoadWav(fullPath, name);
    throw AssetError("unknown sound format: " + fullPath);
}

unsigned AudioClip::EnsureBuffer() {
    if (m_buffer || !Audio::DeviceOpen() || m_samples.empty()) return m_buffer;
    ALuint b = 0;
    // Clears any older error, so the checks below see only these calls. After a failure m_buffer
    // stays 0 and the next call tries again.
    alGetError();
    alGenBuffers(1, &b);
    if (alGetError() != AL_NO_ERROR) return 0;
    alBufferData(b, m_channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, m_samples.data(),
                 static_cast<ALsizei>(m_samples.size() * sizeof(int16_t)), m_rate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &b);
        return 0;
    }
    m_buffer = b;
    return m_buffer;
}

// OpenAL refuses to delete a buffer still attached to a source, which is why Audio::Shutdown
// detaches the channels before it releases clips. With no device open, only the stale name is
// forgotten.
void AudioClip::ReleaseBuffer() {
    if (!m_buffer) return;
    if (Audio::DeviceOpen()) {
        ALuint b = m_buffer;
        alDeleteBuffers(1, &b);
    }
    m_buffer = 0;
}

}  // namespace engine
