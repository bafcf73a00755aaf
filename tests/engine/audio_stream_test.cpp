// Music streams: the headless twin in game time, the Ogg Vorbis source's looping reads and the
// shipped themes' seams, and the OpenAL queue's refill through a late frame (wave backend).
#include <AL/al.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioStream.h"
#include "engine/time/Time.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A sine of `freq` Hz at `amplitude`, `frames` long, looping.
class SineSource : public StreamSource {
  public:
    SineSource(size_t frames, int rate, double freq, double amplitude)
        : m_frames(frames), m_rate(rate), m_freq(freq), m_amp(amplitude) {}
    int Channels() const override { return 1; }
    int SampleRate() const override { return m_rate; }
    size_t Frames() const override { return m_frames; }
    bool ReadLooping(int16_t* out, size_t frames) override {
        for (size_t i = 0; i < frames; ++i, m_pos = (m_pos + 1) % m_frames)
            out[i] = static_cast<int16_t>(std::lround(
                m_amp * std::sin(2 * 3.14159265358979 * m_freq * static_cast<double>(m_pos) / m_rate)));
        return true;
    }
    void Seek(size_t frame) override { m_pos = frame % m_frames; }

  private:
    size_t m_frames, m_pos = 0;
    int m_rate;
    double m_freq, m_amp;
};

std::unique_ptr<AudioStream> Sine(double seconds, int rate = 1000, double amplitude = 8000) {
    std::vector<std::unique_ptr<StreamSource>> layers;
    layers.push_back(std::make_unique<SineSource>(static_cast<size_t>(seconds * rate), rate, 440, amplitude));
    return std::make_unique<AudioStream>(std::move(layers));
}

void StepGameTime(double seconds) {
    const int frames = static_cast<int>(std::lround(seconds * 100));
    for (int i = 0; i < frames; ++i) Time::Advance(0.01f);
}

fs::path ShippedResources() {
    const char* env = std::getenv("SORTLINE_RESOURCES");
    return env && *env ? fs::path(env) : Assets::Root();
}

class HeadlessStream : public ::testing::Test {
  protected:
    void SetUp() override {
        Audio::Init(true);
        Time::Reset();
    }
    void TearDown() override { Audio::Shutdown(); }
};

}  // namespace

TEST_F(HeadlessStream, PlaysInGameTimeLoopsPausesAndRestarts) {
    auto s = Sine(2.0);
    EXPECT_FALSE(s->HasSource());
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_DOUBLE_EQ(s->Length(), 2.0);
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
    StepGameTime(0.5);
    EXPECT_NEAR(s->Position(), 0.5, 1e-6);
    StepGameTime(2.0);  // past the end: round again
    EXPECT_NEAR(s->Position(), 0.5, 1e-6);
    EXPECT_TRUE(s->IsPlaying());
    // A pause holds the position however long it lasts; Resume goes on from there.
    s->Pause();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(s->IsPaused());
    StepGameTime(3.0);
    EXPECT_NEAR(s->Position(), 0.5, 1e-6);
    s->Resume();
    StepGameTime(0.25);
    EXPECT_NEAR(s->Position(), 0.75, 1e-6);
    // Play starts over, Stop ends.
    s->Play();
    EXPECT_NEAR(s->Position(), 0.0, 1e-6);
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
    s->Resume();  // nothing to resume after a stop
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(HeadlessStream, VolumesAreClampedAndLayersMustMatch) {
    std::vector<std::unique_ptr<StreamSource>> two;
    two.push_back(std::make_unique<SineSource>(1000, 1000, 440, 100));
    two.push_back(std::make_unique<SineSource>(1000, 1000, 660, 100));
    AudioStream s(std::move(two));
    EXPECT_EQ(s.Layers(), 2u);
    s.SetVolume(1.5f);
    EXPECT_FLOAT_EQ(s.Volume(), 1.0f);
    s.SetLayerVolume(1, -0.5f);
    EXPECT_FLOAT_EQ(s.LayerVolume(1), 0.0f);
    EXPECT_FLOAT_EQ(s.LayerVolume(5), 0.0f);  // no such layer

    struct Case {
        const char* name;
        size_t frames;
        int rate;
    } mismatched[] = {{"another length", 999, 1000}, {"another rate", 1000, 2000}};
    for (const Case& c : mismatched) {
        std::vector<std::unique_ptr<StreamSource>> layers;
        layers.push_back(std::make_unique<SineSource>(1000, 1000, 440, 100));
        layers.push_back(std::make_unique<SineSource>(c.frames, c.rate, 440, 100));
        EXPECT_THROW(AudioStream{std::move(layers)}, std::invalid_argument) << c.name;
    }
}

TEST(MusicFiles, MissingOrBrokenMusicNamesThePath) {
    const fs::path dir = fs::temp_directory_path() / ("sortline_music_" + std::to_string(::getpid()));
    fs::create_directories(dir / "Music");
    std::ofstream(dir / "Music/broken.ogg") << "OggS but nothing after it";
    const fs::path old = Assets::Root();
    Assets::SetRoot(dir);
    for (const char* rel : {"Music/nothing", "Music/broken"}) {
        try {
            AudioStream::Open({rel});
            ADD_FAILURE() << "no error for " << rel;
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find((dir / rel).string() + ".ogg"), std::string::npos)
                << e.what();
        }
    }
    Assets::SetRoot(old);
    fs::remove_all(dir);
}

// Each theme decoded through the game's own source, in odd-sized pieces, on past its end: the
// read wraps to the very first samples, the loop is a minute or more, and the step across the
// seam is no bigger than the music's own steps (a click, or a tail cut off at the end, would
// stand far above them).
TEST(MusicFiles, ShippedThemesLoopWithoutAStepAtTheSeam) {
    const fs::path music = ShippedResources() / "Music";
    struct Theme {
        std::vector<const char*> layers;
    } themes[] = {{{"menu_theme"}}, {{"play_theme"}}, {{"play_theme", "play_layer"}}};
    for (const Theme& theme : themes) {
        SCOPED_TRACE(theme.layers.back());
        std::vector<std::vector<int16_t>> decoded;
        for (const char* name : theme.layers) {
            auto src = OggSource::Open((music / (std::string(name) + ".ogg")).string());
            EXPECT_EQ(src->Channels(), 1);
            EXPECT_GE(static_cast<double>(src->Frames()) / src->SampleRate(), 60.0);
            const size_t total = src->Frames() + 20000;
            std::vector<int16_t> pcm(total);
            for (size_t at = 0; at < total; at += 7919)
                ASSERT_TRUE(src->ReadLooping(&pcm[at], std::min<size_t>(7919, total - at)));
            // Past the end the read is the start again.
            EXPECT_TRUE(std::equal(pcm.begin() + static_cast<long>(src->Frames()), pcm.end(), pcm.begin()));
            pcm.resize(src->Frames());
            decoded.push_back(std::move(pcm));
        }
        std::vector<double> x(decoded[0].size(), 0.0);
        for (const auto& layer : decoded)
            for (size_t i = 0; i < x.size(); ++i) x[i] += layer[i];
        std::vector<double> steps;
        for (size_t i = 1; i < x.size(); ++i) steps.push_back(std::abs(x[i] - x[i - 1]));
        std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 99 / 100),
                         steps.end());
        const double p99 = steps[steps.size() * 99 / 100];
        const double seam = std::abs(x.front() - x.back());
        EXPECT_LE(seam, p99) << "seam step " << seam << ", the music's 99th percentile " << p99;
        // Peaks well under full scale: the effects have room on top.
        const double peak =
            std::max(*std::max_element(x.begin(), x.end()), -*std::min_element(x.begin(), x.end()));
        EXPECT_LT(peak, 32767 * 0.5);
    }
}

namespace {

// Plays a 440 Hz sine stream on the wave backend into `mix`, with Update every 16 ms of wall time
// and one stall of `stallMs` 0.5 s in; returns the stream's underruns, or -1 when there was no
// device. Runs in a child process (OpenAL Soft reads its configuration once per process).
int PlayThroughAStall(const fs::path& conf, int stallMs) {
    ::setenv("ALSOFT_DRIVERS", "wave", 1);
    ::setenv("ALSOFT_CONF", conf.c_str(), 1);
    Audio::Init(false);
    if (Audio::IsHeadless()) return -1;
    auto s = Sine(3.0, 44100, 8000);
    s->Play();
    const auto start = std::chrono::steady_clock::now();
    bool stalled = false;
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(1600 + stallMs)) {
        s->Update();
        if (!stalled && std::chrono::steady_clock::now() - start > std::chrono::milliseconds(500)) {
            stalled = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(stallMs));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }
    const int underruns = s->Underruns();
    s->Stop();
    Audio::Shutdown();
    return underruns;
}

// The longest stretch (in ms) of near silence between the first and the last sound of the file.
double LongestGapMs(const fs::path& mix) {
    auto rendered = AudioClip::Load(mix.string());
    const auto& v = rendered->Samples();
    const int ch = rendered->Channels();
    size_t first = v.size(), last = 0;
    for (size_t i = 0; i < v.size(); ++i)
        if (std::abs(v[i]) > 1000) first = std::min(first, i), last = i;
    size_t run = 0, longest = 0;
    for (size_t i = first; i <= last && i < v.size(); ++i) {
        run = std::abs(v[i]) < 300 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return static_cast<double>(longest) / ch / rendered->SampleRate() * 1000;
}

}  // namespace

// A frame that comes 200 ms late: the queue (about 0.74 s) carries the music through, without a
// gap. The same run with a stall longer than the queue does show its gap, so the measure sees one.
namespace {
// In a child process: makes its own folder (its process id names it), records a stall of
// `stallMs`, measures; 0 when the queue ran dry (and the mix shows a gap) exactly when `gap`.
int StallRun(int stallMs, bool gap) {
    const fs::path dir = fs::temp_directory_path() / ("sortline_stream_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path conf = dir / "alsoft.conf";
    const fs::path mix = dir / "mix.wav";
    std::ofstream(conf) << "[general]\nfrequency = 44100\nsample-type = int16\nchannels = mono\n"
                        << "[wave]\nfile = " << mix.string() << "\n";
    const int underruns = PlayThroughAStall(conf, stallMs);
    const double longest = fs::exists(mix) ? LongestGapMs(mix) : -1;
    fs::remove_all(dir);
    if (underruns < 0 || longest < 0) return 2;
    if ((underruns > 0) != gap) return 3;
    return (gap ? longest > 100.0 : longest < 2.0) ? 0 : 4;
}
}  // namespace

TEST(AudioDevice, StreamPlaysThroughAFrameStallWithoutAGap) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        int stallMs;
        bool gap;
    } cases[] = {{200, false}, {1200, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stallMs);
        EXPECT_EXIT(std::_Exit(StallRun(c.stallMs, c.gap)), ::testing::ExitedWithCode(0), "");
    }
}
