#pragma once
// The scene's 2D physics: one world without gravity, in world units (1 unit = 1 m).
//
// In the physics phase of each frame it copies every collider's object transform to its body,
// steps the world by the frame's time step, and then reports the contacts that began during the
// step: OnContactBegin on every enabled component of both objects, with the contact's world points
// (none for triggers). Game code never runs inside the physics step: begins are buffered there and
// handed out afterwards, skipping any collider that was disabled or destroyed in the meantime.
//
// Bodies never sleep (they are moved by position) and contacts never push them: the game owns
// every position. A paused frame (time step 0) does not step the world and reports nothing.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"

class b2World;

namespace engine {

class Collider2D;

class PhysicsSystem : public SceneSystem {
  public:
    static constexpr int VELOCITY_ITERATIONS = 8;
    static constexpr int POSITION_ITERATIONS = 3;

    explicit PhysicsSystem(Scene& scene);
    ~PhysicsSystem() override;

    void OnPhysics(Scene& scene) override;
    void OnObjectDestroyed(GameObject* go) override;
    void OnComponentDestroyed(Component* c) override;

    // Every other collider whose shape overlaps `c`'s shape right now, using the objects' current
    // transforms (usable at any moment, e.g. in Update). Colliders of `c`'s own object, disabled
    // ones and those of inactive objects are left out. In the order the colliders were created.
    std::vector<Collider2D*> Overlaps(Collider2D& c);
    // Every collider whose shape contains the world point right now, in creation order.
    std::vector<Collider2D*> OverlapPoint(Vec2 worldPoint);

    // Bodies in the world (one per collider that has awoken and not been destroyed).
    size_t BodyCount() const;

  private:
    friend class Collider2D;
    struct Listener;
    struct PendingBegin {
        Ref<Collider2D> a, b;
        std::vector<Vec2> points;
    };
    struct Pair {
        Ref<Collider2D> a, b;
    };

    void Register(Collider2D& c);
    void Unregister(Collider2D& c);
    // Brings the body up to date with its collider and object: type, shape, scale, enabled and
    // transform. Never while the world is stepping.
    void Sync(Collider2D& c);
    void SyncAll();
    void RebuildShape(Collider2D& c, Vec2 scale);
    // Contacts that are touching now and would be lost by rebuilding c's body or shape: their
    // begins after the rebuild are not new and are not reported again.
    void RememberTouching(Collider2D& c);
    bool IsRemembered(const std::vector<Pair>& pairs, const Ref<Collider2D>& a,
                      const Ref<Collider2D>& b) const;
    void Deliver(const Ref<Collider2D>& self, const Ref<Collider2D>& other, const std::vector<Vec2>& points);
    void SortByCreation(std::vector<Collider2D*>& list) const;

    Scene& m_scene;
    std::unique_ptr<b2World> m_world;
    std::unique_ptr<Listener> m_listener;
    std::vector<Collider2D*> m_colliders;  // in creation order
    std::vector<PendingBegin> m_pending;
    std::vector<Pair> m_continuing;
};

}  // namespace engine
