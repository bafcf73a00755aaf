#include "engine/audio/AudioClip.h"

#include <AL/al.h>
#include <SDL.h>
#include <vorbis/vorbisfile.h>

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
    if (!SDL_LoadWAV(path.c_str(), &spec, &buf, &len))
        throw AssetError("cannot load sound: " + path + " (" + SDL_GetError() + ")");
    int outChannels = spec.channels >= 2 ? 2 : 1;
    SDL_AudioCVT cvt;
    int built = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS,
                                  static_cast<Uint8>(outChannels), spec.freq);
    if (built < 0) {
        SDL_FreeWAV(buf);
        throw AssetError("cannot convert sound: " + path + " (" + SDL_GetError() + ")");
    }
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
    size_t frames = static_cast<size_t>(outLen) / (2 * outChannels);
    std::vector<int16_t> samples(frames * outChannels);
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(int16_t));
    return std::make_shared<AudioClip>(name, outChannels, spec.freq, std::move(samples));
}

std::shared_ptr<AudioClip> LoadOgg(const std::string& path, const std::string& name) {
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0)
        throw AssetError("cannot load sound: " + path + " (not Ogg Vorbis)");
    vorbis_info* info = ov_info(&vf, -1);
    if (!info || info->channels < 1 || info->rate <= 0) {
        ov_clear(&vf);
        throw AssetError("cannot load sound: " + path + " (bad stream)");
    }
    const int inChannels = info->channels;
    const int outChannels = inChannels == 2 ? 2 : 1;
    const int rate = static_cast<int>(info->rate);
    std::vector<int16_t> interleaved;
    if (ogg_int64_t total = ov_pcm_total(&vf, -1); total > 0)
        interleaved.reserve(static_cast<size_t>(total) * inChannels);
    char chunk[8192];
    int section = 0;
    for (;;) {
        long got = ov_read(&vf, chunk, sizeof chunk, 0 /*little endian*/, 2, 1, &section);
        if (got == 0) break;
        if (got < 0) {
            if (got == OV_HOLE) continue;  // a gap in the stream: keep what follows
            ov_clear(&vf);
            throw AssetError("cannot decode sound: " + path);
        }
        if (ov_info(&vf, section)->channels != inChannels) {
            ov_clear(&vf);
            throw AssetError("cannot decode sound: " + path + " (channel count changes)");
        }
        size_t n = static_cast<size_t>(got) / 2;
        for (size_t i = 0; i < n; ++i) {
            auto lo = static_cast<uint8_t>(chunk[2 * i]);
            auto hi = static_cast<uint8_t>(chunk[2 * i + 1]);
            interleaved.push_back(static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8))));
        }
    }
    ov_clear(&vf);
    if (inChannels == outChannels)
        return std::make_shared<AudioClip>(name, outChannels, rate, std::move(interleaved));
    // More than two channels (surround layouts): average them into one.
    size_t frames = interleaved.size() / inChannels;
    std::vector<int16_t> mono(frames);
    for (size_t f = 0; f < frames; ++f) {
        long sum = 0;
        for (int c = 0; c < inChannels; ++c) sum += interleaved[f * inChannels + c];
        mono[f] = static_cast<int16_t>(sum / inChannels);
    }
    return std::make_shared<AudioClip>(name, 1, rate, std::move(mono));
}

}  // namespace

AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::vector<int16_t> samples)
    : m_name(std::move(name)),
      m_channels(std::clamp(channels, 1, 2)),
      m_rate(std::max(1, sampleRate)),
      m_samples(std::move(samples)) {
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
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) throw AssetError("missing resource: " + fullPath);
    std::string ext = Lower(p.extension().string());
    std::string name = p.stem().string();
    if (ext == ".wav") return LoadWav(fullPath, name);
    if (ext == ".ogg") return LoadOgg(fullPath, name);
    throw AssetError("unknown sound format: " + fullPath);
}

unsigned AudioClip::EnsureBuffer() {
    if (m_buffer || !Audio::DeviceOpen() || m_samples.empty()) return m_buffer;
    ALuint b = 0;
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

void AudioClip::ReleaseBuffer() {
    if (!m_buffer) return;
    if (Audio::DeviceOpen()) {
        ALuint b = m_buffer;
        alDeleteBuffers(1, &b);
    }
    m_buffer = 0;
}

}  // namespace engine
