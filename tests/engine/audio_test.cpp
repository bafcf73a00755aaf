// Audio layer: the headless twin's timing by game time, channel switches, clip loading, and the
// OpenAL path on OpenAL Soft's null and wave backends.
#include <AL/al.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/time/Time.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::shared_ptr<AudioClip> Tone(float seconds, int rate = 1000, std::string name = "tone") {
    std::vector<int16_t> s(static_cast<size_t>(std::lround(seconds * rate)));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<int16_t>(8000 * std::sin(0.3 * static_cast<double>(i)));
    return std::make_shared<AudioClip>(std::move(name), 1, rate, std::move(s));
}

// Steps game time in frames of 1/100 s until `seconds` have passed.
void StepGameTime(double seconds) {
    int frames = static_cast<int>(std::lround(seconds * 100));
    for (int i = 0; i < frames; ++i) Time::Advance(0.01f);
}

// A canonical PCM WAV with `bits` 8 or 16.
void WriteWav(const fs::path& p, int channels, int rate, int bits, const std::vector<int>& samples) {
    std::ofstream f(p, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    uint32_t dataBytes = static_cast<uint32_t>(samples.size() * bits / 8);
    f.write("RIFF", 4);
    u32(36 + dataBytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * channels * bits / 8));
    u16(static_cast<uint16_t>(channels * bits / 8));
    u16(static_cast<uint16_t>(bits));
    f.write("data", 4);
    u32(dataBytes);
    for (int v : samples) {
        if (bits == 8) {
            char c = static_cast<char>(v + 128);
            f.write(&c, 1);
        } else {
            u16(static_cast<uint16_t>(static_cast<int16_t>(v)));
        }
    }
}

class HeadlessAudio : public ::testing::Test {
  protected:
    void SetUp() override {
        Audio::Init(true);
        Time::Reset();
    }
    void TearDown() override {
        Audio::Shutdown();
        Audio::SetListenerVolume(1);
    }
};

class AudioFiles : public HeadlessAudio {
  protected:
    void SetUp() override {
        HeadlessAudio::SetUp();
        m_dir = fs::temp_directory_path() / ("sortline_audio_" + std::to_string(::getpid()));
        fs::create_directories(m_dir / "Sounds");
        m_oldRoot = Assets::Root();
        Assets::SetRoot(m_dir);
        Audio::ClearClipCache();
    }
    void TearDown() override {
        Audio::ClearClipCache();
        Assets::SetRoot(m_oldRoot);
        fs::remove_all(m_dir);
        HeadlessAudio::TearDown();
    }
    fs::path m_dir;
    fs::path m_oldRoot;
};

}  // namespace

TEST_F(HeadlessAudio, NotInitialisedActsHeadless) {
    Audio::Shutdown();
    EXPECT_TRUE(Audio::IsHeadless());
    auto ch = Audio::CreateChannel();
    EXPECT_FALSE(ch->HasSource());
    ch->SetClip(Tone(0.2f));
    ch->Play();
    EXPECT_TRUE(ch->IsPlaying());
}

TEST_F(HeadlessAudio, ChannelBusyForLengthOverPitch) {
    // A 0.6 s clip at each pitch: busy just before length / pitch, free just after.
    struct Case {
        float pitch;
        double busyFor;
    } cases[] = {{1.0f, 0.6}, {2.0f, 0.3}, {0.5f, 1.2}, {1.5f, 0.4}};
    auto clip = Tone(0.6f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        auto ch = Audio::CreateChannel();
        EXPECT_FALSE(ch->IsPlaying());
        ch->SetClip(clip);
        ch->SetPitch(c.pitch);
        EXPECT_FLOAT_EQ(ch->Pitch(), c.pitch);
        ch->Play();
        EXPECT_TRUE(ch->IsPlaying());
        StepGameTime(c.busyFor - 0.02);
        EXPECT_TRUE(ch->IsPlaying());
        StepGameTime(0.04);
        EXPECT_FALSE(ch->IsPlaying());
    }
}

TEST_F(HeadlessAudio, PitchChangedWhilePlayingCountsFromThen) {
    // The sound controller starts a clip and sets its pitch afterwards: 0.2 s at pitch 1 uses
    // 0.2 s of a 1 s clip, the remaining 0.8 s at pitch 2 take 0.4 s.
    auto ch = Audio::CreateChannel();
    ch->SetClip(Tone(1.0f));
    ch->Play();
    StepGameTime(0.2);
    ch->SetPitch(2);
    StepGameTime(0.38);
    EXPECT_TRUE(ch->IsPlaying());
    StepGameTime(0.04);
    EXPECT_FALSE(ch->IsPlaying());
}

TEST_F(HeadlessAudio, PlayRestartsAndStopEnds) {
    auto ch = Audio::CreateChannel();
    ch->Play();  // no clip: nothing happens
    EXPECT_FALSE(ch->IsPlaying());
    ch->SetClip(Tone(0.5f));
    ch->Play();
    StepGameTime(0.4);
    ch->Play();  // from the beginning again: another full 0.5 s
    StepGameTime(0.45);
    EXPECT_TRUE(ch->IsPlaying());
    ch->Stop();
    EXPECT_FALSE(ch->IsPlaying());
    StepGameTime(1);
    EXPECT_FALSE(ch->IsPlaying());
    // Changing the clip stops the channel and keeps the new clip.
    ch->Play();
    auto other = Tone(0.5f, 1000, "other");
    ch->SetClip(other);
    EXPECT_FALSE(ch->IsPlaying());
    EXPECT_EQ(ch->Clip(), other);
    ch->SetClip(nullptr);
    ch->Play();
    EXPECT_FALSE(ch->IsPlaying());
}

TEST_F(HeadlessAudio, DisabledChannelIsSilent) {
    auto ch = Audio::CreateChannel();
    ch->SetClip(Tone(1.0f));
    ch->Play();
    ch->SetEnabled(false);  // disabling stops it
    EXPECT_FALSE(ch->Enabled());
    EXPECT_FALSE(ch->IsPlaying());
    ch->Play();  // ignored while disabled
    EXPECT_FALSE(ch->IsPlaying());
    EXPECT_EQ(ch->Clip()->Name(), "tone");  // the clip stays set
    ch->SetEnabled(true);
    ch->Play();
    EXPECT_TRUE(ch->IsPlaying());
}

TEST_F(HeadlessAudio, LoopPlaysUntilStopped) {
    auto ch = Audio::CreateChannel();
    ch->SetClip(Tone(0.25f));
    ch->SetLoop(true);
    EXPECT_TRUE(ch->Loop());
    ch->Play();
    StepGameTime(3);
    EXPECT_TRUE(ch->IsPlaying());
    // Loop switched off mid-play: the current pass ends within one clip length.
    ch->SetLoop(false);
    StepGameTime(0.27);
    EXPECT_FALSE(ch->IsPlaying());
    ch->SetLoop(true);
    ch->Play();
    StepGameTime(1);
    ch->Stop();
    EXPECT_FALSE(ch->IsPlaying());
}

TEST_F(HeadlessAudio, VolumePitchAndListenerVolumeClamped) {
    auto ch = Audio::CreateChannel();
    EXPECT_FLOAT_EQ(ch->Volume(), 1);
    EXPECT_FLOAT_EQ(ch->Pitch(), 1);
    ch->SetVolume(0.65f);
    EXPECT_FLOAT_EQ(ch->Volume(), 0.65f);
    ch->SetVolume(3);
    EXPECT_FLOAT_EQ(ch->Volume(), 1);
    ch->SetVolume(-1);
    EXPECT_FLOAT_EQ(ch->Volume(), 0);
    ch->SetPitch(0);  // never zero: a zero pitch would keep a channel busy forever
    EXPECT_FLOAT_EQ(ch->Pitch(), AudioChannel::MIN_PITCH);

    EXPECT_FLOAT_EQ(Audio::ListenerVolume(), 1);
    Audio::SetListenerVolume(0);
    EXPECT_FLOAT_EQ(Audio::ListenerVolume(), 0);
    Audio::SetListenerVolume(-2);
    EXPECT_FLOAT_EQ(Audio::ListenerVolume(), 0);
    Audio::SetListenerVolume(1);
    EXPECT_FLOAT_EQ(Audio::ListenerVolume(), 1);
}

TEST_F(HeadlessAudio, GameTimeResetDoesNotEndOrStallASound) {
    auto ch = Audio::CreateChannel();
    ch->SetClip(Tone(0.5f));
    StepGameTime(10);
    ch->Play();
    Time::Reset();  // time jumps back to 0
    EXPECT_TRUE(ch->IsPlaying());
    StepGameTime(0.52);
    EXPECT_FALSE(ch->IsPlaying());
}

TEST_F(AudioFiles, LoadsWavInItsFormats) {
    // 16-bit mono at 22050 Hz is kept as is; 8-bit stereo is widened to 16 bits.
    std::vector<int> mono(2205);
    for (size_t i = 0; i < mono.size(); ++i) mono[i] = static_cast<int>(i % 200) * 100 - 10000;
    WriteWav(m_dir / "Sounds/beep.wav", 1, 22050, 16, mono);
    std::vector<int> stereo;
    for (int i = 0; i < 4410; ++i) {
        stereo.push_back(64);
        stereo.push_back(-64);
    }
    WriteWav(m_dir / "Sounds/wide.wav", 2, 44100, 8, stereo);

    auto beep = Audio::LoadClip("Sounds/beep");
    EXPECT_EQ(beep->Name(), "beep");
    EXPECT_EQ(beep->Channels(), 1);
    EXPECT_EQ(beep->SampleRate(), 22050);
    EXPECT_EQ(beep->Frames(), 2205u);
    EXPECT_NEAR(beep->Length(), 0.1f, 1e-6);
    EXPECT_EQ(beep->Samples()[0], -10000);
    EXPECT_EQ(beep->Samples()[199], 9900);
    EXPECT_EQ(Audio::LoadClip("Sounds/beep.wav"), beep);  // same file, same cached clip
    EXPECT_EQ(Audio::LoadClip("Sounds/beep"), beep);

    auto wide = Audio::LoadClip("Sounds/wide.wav");
    EXPECT_EQ(wide->Channels(), 2);
    EXPECT_EQ(wide->Frames(), 4410u);
    EXPECT_EQ(wide->Samples()[0], 64 * 256);
    EXPECT_EQ(wide->Samples()[1], -64 * 256);
}

TEST_F(AudioFiles, ANameWithoutExtensionFindsTheWavBesideAnotherFormat) {
    std::ofstream(m_dir / "Sounds/tune.ogg") << "OggS";
    WriteWav(m_dir / "Sounds/tune.wav", 1, 8000, 16, std::vector<int>(80, 5));
    EXPECT_EQ(Audio::LoadClip("Sounds/tune")->SampleRate(), 8000);
}

TEST_F(AudioFiles, MissingBrokenOrNotWavClipNamesThePath) {
    try {
        Audio::LoadClip("Sounds/nothing");
        FAIL() << "no error for a missing clip";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find((m_dir / "Sounds/nothing").string()), std::string::npos)
            << e.what();
    }
    std::ofstream(m_dir / "Sounds/junk.wav") << "not a sound at all";
    // Only WAV is read: an Ogg Vorbis file is neither found for its bare name nor read by its own.
    std::ofstream(m_dir / "Sounds/tune.ogg") << "OggS";
    for (const char* rel : {"Sounds/junk", "Sounds/junk.wav", "Sounds/tune", "Sounds/tune.ogg"}) {
        try {
            Audio::LoadClip(rel);
            FAIL() << "no error for " << rel;
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find((m_dir / rel).string()), std::string::npos) << e.what();
        }
    }
}

TEST_F(AudioFiles, ShippedSoundsLoad) {
    // The game's ten clips, as committed under resources/Sounds.
    const char* env = std::getenv("SORTLINE_RESOURCES");
    Assets::SetRoot(env && *env ? fs::path(env) : m_oldRoot);
    // Every shipped sound is a WAV: the engine reads no other format.
    for (const auto& e : fs::directory_iterator(Assets::PathOf("Sounds")))
        EXPECT_EQ(e.path().extension(), ".wav") << e.path();
    for (const char* name : {"showResults", "itemHitBin", "particle", "mistake", "woosh", "boostCollected",
                             "coinsBalance", "start_drag", "end_drag", "star_collected"}) {
        SCOPED_TRACE(name);
        auto clip = Audio::LoadClip(std::string("Sounds/") + name);
        EXPECT_EQ(clip->Name(), name);
        EXPECT_EQ(clip->Channels(), 1);
        EXPECT_EQ(clip->SampleRate(), 44100);
        EXPECT_GT(clip->Length(), 0.03f);
        EXPECT_LT(clip->Length(), 1.5f);
    }
}

// --- the OpenAL path ------------------------------------------------------------------------

// The null backend: a real OpenAL device that mixes into nothing, in real time.
class OpenALAudio : public ::testing::Test {
  protected:
    void SetUp() override {
        // The null backend unless the caller chose another; read when the first device opens.
        ::setenv("ALSOFT_DRIVERS", "null", 0);
        LogCapture log;
        Audio::Init(false);
        if (Audio::IsHeadless()) GTEST_SKIP() << "OpenAL has no device here (ALSOFT_DRIVERS=null expected)";
        EXPECT_EQ(log.Count(Audio::NO_DEVICE_LINE), 0);
    }
    void TearDown() override {
        Audio::Shutdown();
        Audio::SetListenerVolume(1);
    }
};

namespace {
// Polls until the channel stops or `limit` of wall time passes.
bool StopsWithin(const AudioChannel& ch, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (!ch.IsPlaying()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return !ch.IsPlaying();
}
}  // namespace

TEST_F(OpenALAudio, ChannelDrivesASource) {
    auto ch = Audio::CreateChannel();
    ASSERT_TRUE(ch->HasSource());
    auto clip = Tone(0.05f, 22050);
    ch->SetClip(clip);
    ch->SetPitch(2);
    ch->SetVolume(0.5f);
    ch->Play();
    EXPECT_NE(clip->Buffer(), 0u);
    EXPECT_TRUE(ch->IsPlaying());
    ALfloat pitch = 0, gain = 0;
    alGetSourcef(ch->Source(), AL_PITCH, &pitch);
    alGetSourcef(ch->Source(), AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(pitch, 2);
    EXPECT_FLOAT_EQ(gain, 0.5f);
    EXPECT_TRUE(StopsWithin(*ch, std::chrono::seconds(3)));  // a 25 ms sound ends by itself

    ch->SetLoop(true);
    ch->Play();
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    EXPECT_TRUE(ch->IsPlaying());  // looped past its length
    ch->Stop();
    EXPECT_FALSE(ch->IsPlaying());

    ch->Play();
    ch->SetEnabled(false);
    EXPECT_FALSE(ch->IsPlaying());
    ch->Play();
    EXPECT_FALSE(ch->IsPlaying());
    ch->SetEnabled(true);

    Audio::SetListenerVolume(0.25f);
    ALfloat listener = -1;
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_FLOAT_EQ(listener, 0.25f);
    EXPECT_FLOAT_EQ(Audio::ListenerVolume(), 0.25f);

    // After the device closes the channel carries on headless.
    Audio::Shutdown();
    EXPECT_TRUE(Audio::IsHeadless());
    EXPECT_FALSE(ch->HasSource());
    EXPECT_EQ(clip->Buffer(), 0u);
    ch->SetLoop(false);
    ch->Play();
    EXPECT_TRUE(ch->IsPlaying());
}

// Each of these runs in a fresh process (OpenAL Soft reads its configuration once per process),
// so it can choose its own backend.
TEST(AudioDevice, NoDeviceLogsOneLineAndRunsSilent) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::setenv("ALSOFT_DRIVERS", "no-such-backend", 1);
            LogCapture log;
            Audio::Init(false);
            bool silent = Audio::IsHeadless() && !Audio::CreateChannel()->HasSource();
            bool oneLine = log.Lines().size() == 1 && log.Count(Audio::NO_DEVICE_LINE) == 1;
            std::_Exit(silent && oneLine ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// What the comment in Audio.h promises: the wave backend puts the mix in a file.
TEST(AudioDevice, WaveBackendWritesTheMixToAFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    fs::path dir = fs::temp_directory_path() / ("sortline_wave_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path conf = dir / "alsoft.conf";
    fs::path mix = dir / "mix.wav";
    std::ofstream(conf) << "[general]\nfrequency = 44100\nsample-type = int16\n[wave]\nfile = "
                        << mix.string() << "\n";
    EXPECT_EXIT(
        {
            ::setenv("ALSOFT_DRIVERS", "wave", 1);
            ::setenv("ALSOFT_CONF", conf.c_str(), 1);
            Audio::Init(false);
            if (Audio::IsHeadless()) std::_Exit(2);
            auto ch = Audio::CreateChannel();
            ch->SetClip(Tone(0.2f, 44100));
            ch->Play();
            if (!StopsWithin(*ch, std::chrono::seconds(5))) std::_Exit(3);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            Audio::Shutdown();
            auto rendered = AudioClip::Load(mix.string());
            int peak = 0;
            for (int16_t v : rendered->Samples()) peak = std::max(peak, std::abs(static_cast<int>(v)));
            // The tone's peak is 8000; panned to the middle it still shows well above silence.
            bool ok =
                rendered->SampleRate() == 44100 && rendered->Length() >= 0.2f && peak > 3000 && peak <= 8100;
            std::_Exit(ok ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "");
    fs::remove_all(dir);
}
