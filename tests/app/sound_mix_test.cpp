// The game's whole mix as a player hears it: level 10 played by the autoplay player in real time,
// rendered by OpenAL Soft's wave backend with its output limiter off (so a sum too loud for the
// output shows as samples pinned at full scale), music and effects together.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "RunProgram.h"
#include "engine/audio/AudioClip.h"

namespace fs = std::filesystem;

TEST(SoundMixTest, LevelTenWithMusicHasNoFullScaleSampleAndTheMusicFillsTheGaps) {
    testutil::TempDir dir;
    const fs::path conf = dir.Path() / "alsoft.conf";
    const fs::path mix = dir.Path() / "mix.wav";
    std::ofstream(conf) << "[general]\nfrequency = 44100\nchannels = mono\nsample-type = int16\n"
                        << "output-limiter = false\n[wave]\nfile = " << mix.string() << "\n";
    // 16 s: the level's first items, throws, hits, crates.
    const ProgramResult r = RunProgram(
        {"--autoplay=1", "--levels", "10-10", "--frames", "960", "--data-dir",
         (dir.Path() / "data").string()},
        {{"SDL_VIDEODRIVER", "dummy"}, {"ALSOFT_DRIVERS", "wave"}, {"ALSOFT_CONF", conf.string()}}, {}, [] {
            RunOptions o;
            o.timeoutSeconds = 120;
            return o;
        }());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(fs::exists(mix)) << r.err;
    auto rendered = engine::AudioClip::Load(mix.string());
    const auto& v = rendered->Samples();
    ASSERT_GT(rendered->Length(), 10.0f);
    const long full = std::count_if(v.begin(), v.end(), [](int16_t s) { return s >= 32767 || s <= -32767; });
    EXPECT_EQ(full, 0) << "samples at full scale";
    // The music sounds all through: after its fade-in no 400 ms of the mix is near silence.
    const size_t w = static_cast<size_t>(rendered->SampleRate()) * 2 / 5;
    double quietest = 0;
    bool first = true;
    for (size_t i = static_cast<size_t>(rendered->SampleRate()) * 2; i + w <= v.size() - w; i += w) {
        double e = 0;
        for (size_t k = i; k < i + w; ++k) e += static_cast<double>(v[k]) * v[k];
        const double db = 10 * std::log10(e / w / (32768.0 * 32768.0) + 1e-12);
        quietest = first ? db : std::min(quietest, db);
        first = false;
    }
    EXPECT_GT(quietest, -45.0) << "the quietest 400 ms, dBFS";
}
