/*
 * Creates the object that carries the sound controller, loads ten effect clips into one struct and
 * passes them to the controller in a single call before the object is returned.
 */
#include "game/scene/AudioTemplates.h"

#include "engine/audio/Audio.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/audio/SoundsController.h"

// BuildGameScene ignores the returned object and reaches the controller through the scene's
// context. SettingsFollower requires that controller when it connects, so this has to run earlier.
engine::GameObject* MakeSoundsObject(engine::Scene& scene) {
    using engine::Audio;
    engine::GameObject* go = scene.Create("SoundsController");
    auto* sc = go->AddComponent<SoundsController>();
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
    // The bin-hit channel plays a little under full volume so a long run does not tire the ear.
    sc->CollectItemsSource().SetVolume(0.8f);
    return go;
}
