// Plays one sound clip through the game's audio layer at a pitch and a volume, and returns once
// it has ended. Under OpenAL Soft's wave backend (scripts/sound-clip.sh) this records the clip as
// the game plays it: resampled for the pitch by the library itself.
//
//   play_clip CLIP.wav [PITCH [VOLUME]]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <thread>

#include "engine/audio/Audio.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: play_clip CLIP.wav [PITCH [VOLUME]]\n");
        return 2;
    }
    const float pitch = argc > 2 ? std::strtof(argv[2], nullptr) : 1.0f;
    const float volume = argc > 3 ? std::strtof(argv[3], nullptr) : 1.0f;
    try {
        auto clip = engine::AudioClip::Load(argv[1]);
        engine::Audio::Init(false);
        if (engine::Audio::IsHeadless()) {
            std::fprintf(stderr, "play_clip: no sound device\n");
            return 1;
        }
        auto channel = engine::Audio::CreateChannel();
        channel->SetClip(clip);
        channel->SetPitch(pitch);
        channel->SetVolume(volume);
        channel->Play();
        using Clock = std::chrono::steady_clock;
        const auto until =
            Clock::now() + std::chrono::duration<double>(clip->Length() / channel->Pitch() + 2.0);
        while (channel->IsPlaying() && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The device mixes ahead in periods: give the last one time to be written.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        channel.reset();
        engine::Audio::Shutdown();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "play_clip: %s\n", e.what());
        return 1;
    }
    return 0;
}
