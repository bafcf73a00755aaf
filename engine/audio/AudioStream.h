#pragma once
// A long sound played as it is decoded: music. Its samples come from one or more layers of the
// same length (StreamSource), read in lockstep, each at its own gain and summed, so a layer can
// come in or go out in time with the others. It always loops.
//
// With an OpenAL device open it keeps a queue of NUM_BUFFERS buffers of BUFFER_FRAMES frames on
// one source: Update (once a frame, on the main thread) refills the buffers OpenAL has finished
// with, so what is queued (0.74 s at 44.1 kHz, 1.49 s at the music's 22.05 kHz) covers a frame
// that comes late; should the queue run dry all the same, the next Update refills it and plays
// on (Underruns counts it).
// Headless it keeps the same observable state in game time, as AudioChannel does: it "plays"
// from the moment of Play and its position moves with Time::GameTime().
//
//   auto music = AudioStream::Open({"Music/play_theme", "Music/play_layer"});
//   music->SetLayerVolume(1, 0);  music->Play();   // then music->Update() every frame
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/StreamSource.h"

namespace engine {

class AudioStream {
  public:
    static constexpr int NUM_BUFFERS = 4;
    static constexpr size_t BUFFER_FRAMES = 8192;

    // The layers must share their channels, rate and length; throws std::invalid_argument else.
    explicit AudioStream(std::vector<std::unique_ptr<StreamSource>> layers);
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    // Ogg Vorbis files under the resource root (`rel` may omit ".ogg"). Throws AssetError naming
    // the path of a missing or undecodable file, or of layers that do not match.
    static std::unique_ptr<AudioStream> Open(const std::vector<std::string>& rels);

    // From the start of the loop.
    void Play();
    // Holds the position; Resume goes on from it.
    void Pause();
    void Resume();
    void Stop();
    bool IsPlaying() const;
    bool IsPaused() const { return m_paused; }

    // The gain of everything the stream plays, 0..1 (clamped), applied at once.
    void SetVolume(float volume);
    float Volume() const { return m_volume; }
    // A layer's gain, 0..1 (clamped); it applies to what is decoded from now on, so on a device it
    // is heard once the buffers queued before it have played.
    void SetLayerVolume(size_t layer, float volume);
    float LayerVolume(size_t layer) const;
    size_t Layers() const { return m_layers.size(); }

    // Refills the queue; call once a frame.
    void Update();

    // Seconds into the loop of what is being heard.
    double Position() const;
    double Length() const;
    int SampleRate() const;
    int Channels() const;
    // Times the queue ran dry while playing, since the stream was made.
    int Underruns() const { return m_underruns; }
    // True when this stream drives an OpenAL source.
    bool HasSource() const { return m_source != 0; }
    unsigned Source() const { return m_source; }

  private:
    friend class Audio;
    void AttachSource();  // when a device opens (and on construction)
    void DetachSource();  // before the device closes
    // Decodes and mixes the next BUFFER_FRAMES frames into `buffer`, queues it.
    void FillAndQueue(unsigned buffer);
    void StartSource();  // queues a full set of buffers from m_nextFrame, plays
    void HeadlessAdvance() const;

    std::vector<std::unique_ptr<StreamSource>> m_layers;
    std::vector<float> m_layerVolumes;
    float m_volume = 1.0f;
    bool m_playing = false;
    bool m_paused = false;
    int m_underruns = 0;

    unsigned m_source = 0;
    std::vector<unsigned> m_buffers;
    // The frame (in the loop) the next decoded buffer starts at, and the starts of the queued ones.
    size_t m_nextFrame = 0;
    std::vector<size_t> m_queuedStarts;
    std::vector<int16_t> m_mix, m_scratch;

    // Headless: position in frames at m_markTime.
    mutable double m_position = 0;
    mutable double m_markTime = 0;
};

}  // namespace engine
