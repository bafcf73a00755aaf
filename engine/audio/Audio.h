#pragma once
// Sound output over OpenAL Soft, with a headless twin for tests and machines without a sound
// device. Everything runs on the main thread.
//
//   Audio::Init(false);                       // default device, or silent if there is none
//   auto clip = Audio::LoadClip("Sounds/itemHitBin");
//   auto ch = Audio::CreateChannel();
//   ch->SetClip(clip); ch->SetPitch(1.25f); ch->Play();
//
// Music streams (AudioStream) decode as they play; they follow Init and Shutdown as channels do.
//
// Nothing needs Init: until it is called (and after Shutdown) the layer is headless, so code
// that plays sounds can be unit-tested without any audio set-up.
//
// Getting a mix on disk: OpenAL Soft's "wave" backend writes everything it renders, in real
// time, to a WAV file instead of a sound card. Put the output file in a config file and point
// the library at it before the first Init of the process:
//
//   printf '[general]\nfrequency = 44100\nsample-type = int16\n[wave]\nfile = /tmp/mix.wav\n' >/tmp/al.conf
//   ALSOFT_DRIVERS=wave ALSOFT_CONF=/tmp/al.conf ./sortline ...
//
// (int16 keeps the file readable by AudioClip::Load; the default is 32-bit float, stereo). The
// file is complete once Audio::Shutdown() closes the device. The backend mixes on the wall
// clock, so let the program run for as long as the sounds should last. The audio tests'
// AudioDevice.WaveBackendWritesTheMixToAFile does exactly this.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioChannel.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioStream.h"

namespace engine {

class Audio {
  public:
    // Opens the default OpenAL device unless `forceHeadless`. When no device or context can be
    // had, logs "audio: no sound device, running silent" once and runs headless. Calling Init
    // again first shuts the previous state down. Channels that exist already are moved over.
    static void Init(bool forceHeadless);
    // Closes the device; existing channels and clips keep working headless.
    static void Shutdown();
    static bool IsHeadless();

    // A clip under the resource root; `rel` may omit the extension ".wav". Clips are cached by
    // full path. Throws AssetError naming the path when missing.
    static std::shared_ptr<AudioClip> LoadClip(const std::string& rel);
    static void ClearClipCache();

    static std::unique_ptr<AudioChannel> CreateChannel();

    // Global gain on everything (OpenAL's listener gain), >= 0, default 1.
    static void SetListenerVolume(float volume);
    static float ListenerVolume();

    static constexpr const char* NO_DEVICE_LINE = "audio: no sound device, running silent";

  private:
    friend class AudioChannel;
    friend class AudioClip;
    friend class AudioStream;
    static bool DeviceOpen();
    static void Register(AudioChannel* ch);
    static void Unregister(AudioChannel* ch);
    static void Register(AudioClip* clip);
    static void Unregister(AudioClip* clip);
    static void Register(AudioStream* stream);
    static void Unregister(AudioStream* stream);
};

}  // namespace engine
