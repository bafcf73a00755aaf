/*
 * Builds the scene object that carries the game's sound effects and its music, loading the effect
 * clips and opening the music streams on the way.
 */
#include "game/scene/AudioTemplates.h"

#include "engine/audio/Audio.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/audio/MusicController.h"
#include "game/audio/SoundsController.h"

namespace game {

// Both controllers sit on the one object that is returned, so a caller can reach either through
// it.
engine::GameObject* MakeSoundsObject(engine::Scene& scene) {
    using engine::Audio;
    engine::GameObject* go = scene.Create("SoundsController");
    auto* sc = go->AddComponent<SoundsController>();
    // Gathered in one struct and handed over in a single call, after the last clip has been
    // loaded.
    SoundsController::Clips c;
    c.showResults = Audio::LoadClip("Sounds/showResults");
    c.itemHitBin = Audio::LoadClip("Sounds/itemHitBin");
    c.particle = Audio::LoadClip("Sounds/particle");
    c.mistake = Audio::LoadClip("Sounds/mistake");
    c.woosh = Audio::LoadClip("Sounds/woosh");
    c.boostCollected = Audio::LoadClip("Sounds/boostCollected");
    c.coinsBalance = Audio::LoadClip("Sounds/coinsBalance");
    c.start_drag = Audio::LoadClip("Sounds/start_drag");
    c.end_drag = Audio::LoadClip("Sounds/end_drag");
    c.star_collected = Audio::LoadClip("Sounds/star_collected");
    sc->SetClips(c);
    // The music, streamed as it plays: the menu theme, the play theme with its added layer.
    auto* music = go->AddComponent<MusicController>();
    // The second stream is opened from two sources, the theme and its layer, the first from one.
    music->SetThemes(engine::AudioStream::Open({"Music/menu_theme"}),
                     engine::AudioStream::Open({"Music/play_theme", "Music/play_layer"}));
    return go;
}

}  // namespace game
