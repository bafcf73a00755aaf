#pragma once
// A sound clip held in memory as signed 16-bit PCM (mono or stereo, interleaved). When an OpenAL
// device is open the clip also gets an OpenAL buffer, made on first play and dropped when the
// device closes or the clip dies.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
  public:
    // `samples` holds frames × channels values, interleaved; channels is 1 or 2, rate > 0.
    AudioClip(std::string name, int channels, int sampleRate, std::vector<int16_t> samples);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // Reads a WAV file (through SDL; the extension ".wav", any case): every sound the game ships
    // is one. Other sample formats are converted to 16-bit, more than two channels are mixed down
    // to stereo. Throws AssetError naming the path when the file is missing, cannot be decoded or
    // has another extension.
    static std::shared_ptr<AudioClip> Load(const std::string& fullPath);

    const std::string& Name() const { return m_name; }  // file stem, e.g. "itemHitBin"
    float Length() const;                               // seconds at pitch 1
    int Channels() const { return m_channels; }
    int SampleRate() const { return m_rate; }
    size_t Frames() const { return m_channels > 0 ? m_samples.size() / m_channels : 0; }
    const std::vector<int16_t>& Samples() const { return m_samples; }

    // OpenAL buffer name, 0 when no device is open or the clip has not been played yet.
    unsigned Buffer() const { return m_buffer; }

  private:
    friend class Audio;
    friend class AudioChannel;
    // Makes the OpenAL buffer if a device is open and there is none yet; returns it (or 0).
    unsigned EnsureBuffer();
    void ReleaseBuffer();

    std::string m_name;
    int m_channels;
    int m_rate;
    std::vector<int16_t> m_samples;
    unsigned m_buffer = 0;
};

}  // namespace engine
