#pragma once
// Where a stream's samples come from: signed 16-bit PCM read in chunks, looping. OggSource
// decodes an Ogg Vorbis file a piece at a time (libvorbisfile), so a minute of music never sits
// in memory whole; tests give a stream samples of their own through the same interface.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class StreamSource {
  public:
    virtual ~StreamSource() = default;
    virtual int Channels() const = 0;
    virtual int SampleRate() const = 0;
    // Frames in one pass (the loop's length).
    virtual size_t Frames() const = 0;
    // Fills `out` with `frames` frames (interleaved), going on from the start after the last
    // frame, so a loop plays on without a gap; false when the source can give nothing (it is
    // broken), `out` then holds silence.
    virtual bool ReadLooping(int16_t* out, size_t frames) = 0;
    // The next read starts at this frame (modulo the length).
    virtual void Seek(size_t frame) = 0;
};

class OggSource : public StreamSource {
  public:
    // Opens an Ogg Vorbis file. Throws AssetError naming the path when it is missing, is not Ogg
    // Vorbis, has more than two channels or holds no samples.
    static std::unique_ptr<OggSource> Open(const std::string& fullPath);
    ~OggSource() override;

    int Channels() const override { return m_channels; }
    int SampleRate() const override { return m_rate; }
    size_t Frames() const override { return m_frames; }
    bool ReadLooping(int16_t* out, size_t frames) override;
    void Seek(size_t frame) override;

  private:
    OggSource() = default;
    struct File;
    std::unique_ptr<File> m_file;
    std::string m_path;
    int m_channels = 0;
    int m_rate = 0;
    size_t m_frames = 0;
};

}  // namespace engine
