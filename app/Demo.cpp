#include "Demo.h"

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

void BuildDemo(engine::Scene& scene, engine::App&) {
    scene.Create("Demo");
    engine::Log("demo: sandbox scene built");
}
