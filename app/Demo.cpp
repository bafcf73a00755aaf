/*
 * Builds one scene in which sprites, a trail, particles, tweens, colliders, sound and a canvas run
 * side by side. BuildDemo creates the objects, gives the components their settings and the
 * pointers they share, and returns; the motion starts when main runs the scene. Movement is either
 * computed from the game time or left to endless tweens, while bursts, tones and scripted clicks
 * are coroutines that wait between steps. Components report what happens by writing to labels that
 * BuildDemo hands them. In a headless run, posted mouse events take the place of a person's
 * clicks.
 */
#include "Demo.h"

#include <SDL.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioChannel.h"
#include "engine/core/Log.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// Spins its object round a circle; the trail on the same object draws the path behind it.
class Orbit : public Component {
  public:
    Vec2 centre{0, 0};
    float radius = 1.5f;
    float speed = 2.5f;  // radians per second
    void Update() override {
        // The angle comes from the total game time, not from a sum of frame steps, so the path
        // does not depend on the frame rate. At 2.5 radians per second a full turn takes about 2.5
        // seconds.
        float a = Time::GameTimeF() * speed;
        transform().SetPosition({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
};

// Moves a dynamic polygon back and forth against a fixed one; each contact begin drops a marker
// at the contact point and counts it on a label.
class Bumper : public Component {
  public:
    Vec2 from, to;
    // Seconds for the whole trip, there and back.
    float period = 2.0f;
    Ref<GameObject> marker;
    Text* label = nullptr;
    int contacts = 0;
    void Update() override {
        // The cosine turns time into a share of the way that slows down at both ends. With a
        // period of 2, t is 0 at the start, 0.5 after half a second, 1 after one second and 0
        // again after two.
        float t = 0.5f - 0.5f * std::cos(Time::GameTimeF() * 2.0f * PI / period);
        transform().SetPosition(from + (to - from) * t);
    }
    void OnContactBegin(const Contact& c) override {
        // Counted before the early return below, so a contact without points or without a marker
        // still shows in the label.
        ++contacts;
        if (label) label->SetText("contacts: " + std::to_string(contacts));
        GameObject* m = marker.Get();
        // An empty list of points would make the average below divide by zero.
        if (!m || c.points.empty()) return;
        Vec2 p{0, 0};
        // Sums the points so that the marker lands on their average: (1, 0) and (3, 2) put it at
        // (2, 1).
        for (Vec2 q : c.points) p = p + q;
        m->transform().SetPosition(p * (1.0f / static_cast<float>(c.points.size())));
        m->SetActive(true);
        Tweens::PunchScale(*m, {0.6f, 0.6f}, 0.4f);
    }
};

// Replays a burst every couple of seconds.
class Burster : public Component {
  public:
    void Start() override { StartRoutine(Loop()); }
    Routine Loop() {
        // With this first wait the bursts come about 1.2, 3.7 and 6.2 seconds after the start, and
        // so on.
        co_await WaitSeconds{1.2f};
        for (;;) {
            // Needs a ParticleSystem on the same object, as the result is used without a null
            // check.
            gameObject()->GetComponent<ParticleSystem>()->Play();
            co_await WaitSeconds{2.5f};
        }
    }
};

// Plays a tone at a raised pitch again whenever it ends, and shows whether the channel is busy.
class TonePlayer : public Component {
  public:
    // Null until Start creates it; the component owns the channel, which goes when the component
    // does.
    std::unique_ptr<AudioChannel> channel;
    Text* label = nullptr;
    void Start() override {
        // The channel has to exist, with its clip set, before the loop starts, because Loop uses
        // it unchecked.
        channel = Audio::CreateChannel();
        channel->SetClip(Audio::LoadClip("Sounds/star_collected"));
        channel->SetPitch(1.5f);
        channel->SetVolume(0.4f);
        StartRoutine(Loop());
    }
    Routine Loop() {
        for (;;) {
            channel->Play();
            while (channel->IsPlaying()) {
                if (label) label->SetText("tone x1.5: <color=#8BC34AFF>playing</color>");
                // Gives control back to the engine until the next frame; without it this loop
                // would spin inside one frame for as long as the tone sounds.
                co_await NextFrame{};
            }
            if (label) label->SetText("tone x1.5: <color=#B0BEC5FF>quiet</color>");
            co_await WaitSeconds{0.6f};
        }
    }
};

// Headless, nobody clicks: the sandbox posts mouse presses and releases on the button to SDL's
// event queue, so they come in through the same path as a person's clicks.
class ScriptedClicks : public Component {
  public:
    // Where to click, in screen coordinates; BuildDemo fills it in before the scene runs. Post
    // cuts the fractions off, as SDL's events carry whole numbers.
    Vec2 screenPoint;
    void Start() override { StartRoutine(Loop()); }
    void Post(Uint32 type) {
        // Starts zeroed so that the fields not set below hold no garbage. SDL_PushEvent copies the
        // event into the queue, so a local variable is enough.
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = static_cast<int>(screenPoint.x);
        e.button.y = static_cast<int>(screenPoint.y);
        SDL_PushEvent(&e);
    }
    Routine Loop() {
        // Three clicks, each a wait of 0.3 seconds and a press held for 0.1, so the routine ends
        // after about 1.2 seconds. The press and the release are posted in separate steps, as a
        // real click would arrive.
        for (int i = 0; i < 3; ++i) {
            co_await WaitSeconds{0.3f};
            Post(SDL_MOUSEBUTTONDOWN);
            co_await WaitSeconds{0.1f};
            Post(SDL_MOUSEBUTTONUP);
        }
    }
};

// Creates an object that shows one picture, scaled equally on both axes. It returns the object,
// not the renderer, so that callers can add further components to it.
GameObject* MakeSprite(Scene& scene, const std::string& name, const std::string& picture, Vec2 pos, int order,
                       float scale = 1.0f) {
    GameObject* go = scene.Create(name);
    go->transform().SetPosition(pos);
    go->transform().SetLocalScale({scale, scale});
    auto* r = go->AddComponent<SpriteRenderer>(SpriteAssets::Load(picture));
    r->SetSortingOrder(order);
    return go;
}

// Attaches the object to its parent before adding the RectTransform and placing it, so the
// position is given under that parent.
GameObject* MakeUi(Scene& scene, GameObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
    GameObject* go = scene.Create(name);
    go->SetParent(parent, false);
    go->AddComponent<RectTransform>(size)->SetAnchoredPosition(pos);
    return go;
}

// Returns the Text and not its object, because callers keep it to change the words later.
Text* MakeLabel(Scene& scene, GameObject* parent, const std::string& name, Vec2 pos, Vec2 size,
                const std::string& text, float fontSize, Color colour = Color::White()) {
    GameObject* go = MakeUi(scene, parent, name, pos, size);
    auto* t = go->AddComponent<Text>();
    t->SetFontSize(fontSize);
    t->SetColor(colour);
    t->SetAlignment(Text::Align::Center);
    t->SetText(text);
    return t;
}

}  // namespace

// main calls this between App::Init and App::Run. The app is asked only whether the run is
// headless.
void BuildDemo(Scene& scene, App& app) {
    GameObject* camObj = scene.Create("Main Camera");
    camObj->AddComponent<Camera>()->SetOrthographicSize(9.6f);

    // Floor and a tiled belt strip across the screen.
    GameObject* strip = MakeSprite(scene, "Tiled strip", "Sprites/Field/belt_body", {0, -1.0f}, 0);
    strip->GetComponent<SpriteRenderer>()->SetTiledSize({11.0f, 1.6f});

    // Three items overlapping: the higher sorting order is drawn on top, whatever the creation order.
    MakeSprite(scene, "Order 3", "Orange/00_CardboardBox", {-2.6f, 6.0f}, 3);
    MakeSprite(scene, "Order 1", "Red/00_Battery", {-3.6f, 6.6f}, 1);
    MakeSprite(scene, "Order 2", "Green/00_Apple", {-3.1f, 6.3f}, 2);

    // A sprite running round a circle with a fading trail behind it.
    GameObject* runner =
        MakeSprite(scene, "Trail runner", "Sprites/Effects/comet_head", {2.5f, 6.0f}, 5, 0.6f);
    auto* orbit = runner->AddComponent<Orbit>();
    orbit->centre = {2.6f, 6.2f};
    auto* trail = runner->AddComponent<TrailRenderer>();
    trail->SetTime(0.6f);
    trail->SetWidth(0.35f, 0.0f);
    trail->SetColors(Color::Bytes(255, 193, 7, 255), Color::Bytes(255, 87, 34, 0));
    // One below the runner's 5, so the trail is drawn behind the head.
    trail->SetSortingOrder(4);

    // A coloured burst, replayed every two seconds.
    GameObject* burst = scene.Create("Particle burst");
    burst->transform().SetPosition({2.6f, 1.8f});
    auto* ps = burst->AddComponent<ParticleSystem>();
    ps->Main().burstCount = 40;
    // Shorter than the 2.5 seconds Burster waits between bursts, so one burst has faded before the
    // next begins.
    ps->Main().lifetime = 2.0f;
    ps->Main().speed = 1.6f;
    ps->Main().size = 0.5f;
    ps->Main().startColorA = Color::Bytes(233, 30, 99, 255);
    ps->Main().startColorB = Color::Bytes(3, 169, 244, 255);
    ps->Main().shapeBox = {0.6f, 0.6f};
    ps->Main().sprite = SpriteAssets::Load("Sprites/Effects/particle_dot");
    ps->SetSortingOrder(6);
    burst->AddComponent<Burster>();

    // A bottle riding a curved path through four points, over and over.
    GameObject* rider = MakeSprite(scene, "Path rider", "Purple/02_Jar", {-4.0f, 2.0f}, 3, 0.8f);
    std::vector<Vec2> path{{-4.0f, 2.0f}, {-2.5f, 3.6f}, {-1.0f, 1.4f}, {0.4f, 3.2f}};
    // Marks the four points of the path with dots; their order of 2 keeps them under the rider,
    // which has 3.
    for (Vec2 p : path) MakeSprite(scene, "Path point", "Sprites/Effects/particle_dot", p, 2, 0.8f);
    Tweens::MovePath(*rider, path, 2.5f)
        .SetEase(Ease::InSine)
        .SetLoop(LoopMode::PingPong, TweenOptions::FOREVER);

    // Two polygons outlined from their pictures: the moving one marks each contact begin.
    GameObject* wall = MakeSprite(scene, "Fixed polygon", "Yellow/00_TinCan", {1.6f, -5.0f}, 2, 1.2f);
    wall->AddComponent<PolygonCollider2D>(wall->GetComponent<SpriteRenderer>()->GetSprite());
    GameObject* mover = MakeSprite(scene, "Moving polygon", "Red/01_MobilePhone", {-3.0f, -5.0f}, 2, 1.2f);
    auto* moverCol =
        mover->AddComponent<PolygonCollider2D>(mover->GetComponent<SpriteRenderer>()->GetSprite());
    // Only the mover is made dynamic. Bumper still sets its position every frame, so its path
    // comes from the cosine.
    moverCol->SetBodyType(Collider2D::BodyType::Dynamic);
    GameObject* marker = MakeSprite(scene, "Contact marker", "Sprites/Effects/sparkle", {0, -5.0f}, 8, 0.8f);
    // Hidden until the first contact with points, when Bumper places it and switches it on.
    marker->SetActive(false);
    auto* bumper = mover->AddComponent<Bumper>();
    bumper->from = {-3.4f, -5.0f};
    bumper->to = {1.3f, -5.0f};
    bumper->marker = marker;

    // The canvas: a rich-text title, a click counter, a fading panel, the tone's state.
    GameObject* canvasObj = scene.Create("Canvas");
    canvasObj->AddComponent<RectTransform>();
    auto* canvas = canvasObj->AddComponent<Canvas>();
    canvas->SetReferenceResolution({1080, 1920});
    canvas->SetMatchWidthOrHeight(0.5f);

    MakeLabel(scene, canvasObj, "Title", {0, 840}, {1000, 200},
              "<size=96><b>Sortline</b></size> engine\n<color=#FFC107FF>sandbox</color> of every part", 56);

    GameObject* button = MakeUi(scene, canvasObj, "Click button", {-250, -640}, {420, 150});
    auto* bg = button->AddComponent<UIImage>(SpriteAssets::Load("Sprites/UI/button"));
    bg->SetRaycastTarget(true);
    auto* btn = button->AddComponent<Button>();
    btn->SetTargetGraphic(bg);
    Text* clicks = MakeLabel(scene, button, "Label", {0, 0}, {400, 140}, "clicks: 0", 54);
    // The counter is shared with the listener, which outlives this function; a plain local
    // captured by reference would be gone by the first click.
    auto count = std::make_shared<int>(0);
    btn->onClick.AddListener([clicks, count] {
        ++*count;
        clicks->SetText("clicks: " + std::to_string(*count));
    });

    GameObject* panel = MakeUi(scene, canvasObj, "Fading panel", {250, -640}, {420, 150});
    panel->AddComponent<UIImage>(SpriteAssets::Load("Sprites/UI/panel"))
        ->SetColor(Color::Bytes(0, 150, 136, 255));
    auto* group = panel->AddComponent<CanvasGroup>();
    MakeLabel(scene, panel, "Label", {0, 0}, {400, 140}, "fading group", 48);
    // Fades from 1 down to 0.15 in 1.5 seconds and back again, through the group, so the panel and
    // its label change together.
    Tweens::Value(*panel, 1.0f, 0.15f, 1.5f)
        .OnUpdate([group](float a) { group->SetAlpha(a); })
        .SetLoop(LoopMode::PingPong, TweenOptions::FOREVER);

    // Set only now because the label needs the canvas, which is built after the bumper.
    bumper->label = MakeLabel(scene, canvasObj, "Contacts", {0, -330}, {900, 90}, "contacts: 0", 44);
    auto* tone = canvasObj->AddComponent<TonePlayer>();
    tone->label = MakeLabel(scene, canvasObj, "Tone", {0, -820}, {900, 90}, "tone x1.5", 44);

    if (app.Headless()) {
        GameObject* clicker = scene.Create("Scripted clicks");
        auto* sc = clicker->AddComponent<ScriptedClicks>();
        Vec2 corners[4];
        button->GetComponent<RectTransform>()->ScreenCorners(corners);
        // The midpoint of corners 0 and 2 is the point to click. It is worked out once, so the
        // button must already have its place on the canvas and must not move afterwards.
        sc->screenPoint = (corners[0] + corners[2]) * 0.5f;
    }
    Log("demo: sandbox scene built");
}
