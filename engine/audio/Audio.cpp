#include "engine/audio/Audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#if defined(__linux__)
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
struct AudioState {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    float listenerVolume = 1.0f;
    std::vector<AudioChannel*> channels;
    std::vector<AudioClip*> clips;
    std::vector<AudioStream*> streams;
    std::map<std::string, std::shared_ptr<AudioClip>> cache;
};

#if defined(__linux__)
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
#endif

// Without a sound device the audio libraries would print a screen of their own errors (OpenAL's
// "AL lib: (EE)" lines, ALSA's "ALSA lib ..." lines) before our one line says the game runs
// silent. Both are told to keep quiet, unless a developer asked OpenAL for its log
// (ALSOFT_LOGLEVEL), who then gets everything.
void QuietAudioLibraries() {
    if (std::getenv("ALSOFT_LOGLEVEL")) return;
    // OpenAL reads its log level when it is first used.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
#if defined(__linux__)
    // OpenAL loads ALSA itself when it looks for a device; its error handler is ALSA's global,
    // so setting it on the library loaded here silences OpenAL's use of it too. The library
    // stays loaded. Where there is no ALSA, there is nothing to silence.
    static void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(IgnoreAlsaError);
#endif
}

// Never destroyed, so channels and clips that outlive main's statics can still unregister.
AudioState& State() {
    static AudioState* s = new AudioState;
    return *s;
}
}  // namespace

void Audio::Init(bool forceHeadless) {
    Shutdown();
    if (forceHeadless) return;
    QuietAudioLibraries();
    AudioState& s = State();
    s.device = alcOpenDevice(nullptr);
    if (s.device) {
        s.context = alcCreateContext(s.device, nullptr);
        if (!s.context || !alcMakeContextCurrent(s.context)) {
            if (s.context) alcDestroyContext(s.context);
            s.context = nullptr;
            alcCloseDevice(s.device);
            s.device = nullptr;
        }
    }
    if (!s.device) {
        Log(NO_DEVICE_LINE);
        return;
    }
    alListenerf(AL_GAIN, s.listenerVolume);
    for (AudioChannel* ch : s.channels) ch->AttachSource();
    for (AudioStream* st : s.streams) st->AttachSource();
}

void Audio::Shutdown() {
    AudioState& s = State();
    if (!s.device) return;
    for (AudioChannel* ch : s.channels) ch->DetachSource();
    for (AudioStream* st : s.streams) st->DetachSource();
    for (AudioClip* clip : s.clips) clip->ReleaseBuffer();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(s.context);
    alcCloseDevice(s.device);
    s.context = nullptr;
    s.device = nullptr;
}

bool Audio::IsHeadless() {
    return State().device == nullptr;
}
bool Audio::DeviceOpen() {
    return State().device != nullptr;
}

std::shared_ptr<AudioClip> Audio::LoadClip(const std::string& rel) {
    namespace fs = std::filesystem;
    const fs::path base = Assets::PathOf(rel);
    fs::path path = base;
    if (!path.has_extension()) path += ".wav";
    AudioState& s = State();
    std::string key = path.string();
    if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
    auto clip = AudioClip::Load(key);  // what is wrong with the file, if anything, it says
    s.cache.emplace(key, clip);
    return clip;
}

void Audio::ClearClipCache() {
    State().cache.clear();
}

std::unique_ptr<AudioChannel> Audio::CreateChannel() {
    return std::make_unique<AudioChannel>();
}

void Audio::SetListenerVolume(float volume) {
    AudioState& s = State();
    s.listenerVolume = std::max(0.0f, volume);
    if (s.device) alListenerf(AL_GAIN, s.listenerVolume);
}

float Audio::ListenerVolume() {
    return State().listenerVolume;
}

void Audio::Register(AudioChannel* ch) {
    State().channels.push_back(ch);
}
void Audio::Unregister(AudioChannel* ch) {
    std::erase(State().channels, ch);
}
void Audio::Register(AudioClip* clip) {
    State().clips.push_back(clip);
}
void Audio::Unregister(AudioClip* clip) {
    std::erase(State().clips, clip);
}
void Audio::Register(AudioStream* stream) {
    State().streams.push_back(stream);
}
void Audio::Unregister(AudioStream* stream) {
    std::erase(State().streams, stream);
}

}  // namespace engine
