// What the music costs: decoding one second of each theme as the stream does it (Ogg Vorbis, in
// the stream's buffer-sized pieces; the play theme's two layers decoded and mixed), and the size
// of the files. A second of music decoded in well under a millisecond is a small share of a frame
// budget of 16.7 ms per 16.7 ms of music.
//   build/release/bench/music_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioStream.h"
#include "engine/audio/StreamSource.h"

namespace {

std::filesystem::path Music(const char* name) {
    if (const char* r = std::getenv("SORTLINE_RESOURCES"); r && *r)
        engine::Assets::SetRoot(r);
    else
        engine::Assets::SetRoot(engine::Assets::FindRoot("bench/music_bench"));
    return engine::Assets::PathOf(std::string("Music/") + name + ".ogg");
}

// Decodes one second of `layers` (summed) per iteration.
void DecodeSecond(benchmark::State& state, std::vector<const char*> layers) {
    std::vector<std::unique_ptr<engine::OggSource>> sources;
    double bytes = 0;
    for (const char* name : layers) {
        sources.push_back(engine::OggSource::Open(Music(name).string()));
        bytes += static_cast<double>(std::filesystem::file_size(Music(name)));
    }
    const size_t rate = static_cast<size_t>(sources[0]->SampleRate());
    std::vector<int16_t> buffer(engine::AudioStream::BUFFER_FRAMES), mix(engine::AudioStream::BUFFER_FRAMES);
    for (auto _ : state) {
        for (size_t done = 0; done < rate; done += buffer.size()) {
            for (auto& s : sources) {
                s->ReadLooping(buffer.data(), buffer.size());
                for (size_t i = 0; i < buffer.size(); ++i)
                    mix[i] = static_cast<int16_t>(mix[i] / 2 + buffer[i] / 2);
            }
            benchmark::DoNotOptimize(mix.data());
        }
    }
    state.counters["file_kB"] = bytes / 1024;
    state.counters["kbit_per_s"] = bytes * 8 / 1000 / (static_cast<double>(sources[0]->Frames()) / rate);
}

void BM_DecodeMenuThemeSecond(benchmark::State& state) {
    DecodeSecond(state, {"menu_theme"});
}
void BM_DecodePlayThemeWithLayerSecond(benchmark::State& state) {
    DecodeSecond(state, {"play_theme", "play_layer"});
}

}  // namespace

BENCHMARK(BM_DecodeMenuThemeSecond)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodePlayThemeWithLayerSecond)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
