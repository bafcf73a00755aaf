#pragma once
// The scene's 2D physics: one world without gravity, in world units (1 unit = 1 m).
//
// In the physics phase of each frame it copies every collider's object transform to its body,
// steps the world by the frame's time step, and then reports the contacts that began during the
// step: OnContactBegin on every enabled component of both objects, with the contact's world points
// (none for triggers). Game code never runs inside the physics step: begins are buffered there
// (as weak handles) and handed out afterwards. A begin is handed to a side only while both of its
// colliders still take part, so a collider disabled or destroyed by an earlier callback of the
// same phase gets nothing more and makes nobody else hear about it either.
//
// Bodies never sleep (they are moved by position; a sleeping body stops reporting) and contacts
// never push them: the game owns every position. A paused frame (time step 0) does not step the
// world and reports nothing. Rebuilding a body's shape (its object's scale changed) or its type
// does not report the contacts it was already touching a second time.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"

class b2World;
class b2Fixture;

namespace engine {

class Collider2D;

class PhysicsSystem : public SceneSystem {
  public:
    static constexpr int VELOCITY_ITERATIONS = 8;
    static constexpr int POSITION_ITERATIONS = 3;

    explicit PhysicsSystem(Scene& scene);
    ~PhysicsSystem() override;

    void OnPhysics(Scene& scene) override;
    void OnComponentDestroyed(Component* c) override;

    // Every other collider whose shape overlaps `c`'s shape right now, using the objects' current
    // transforms (usable at any moment, e.g. in Update). Colliders of `c`'s own object, disabled
    // ones, those of inactive objects and triggers are left out; any body type counts. In the
    // order the colliders were created. Empty when `c` itself does not take part.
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
        int steps = 0;  // steps it has waited to be found again
    };

    void Register(Collider2D& c);
    // The collider's categories changed: its fixture takes them (contacts the new filter
    // forbids end at the next step without a begin; pairs it allows begin then).
    void FilterChanged(Collider2D& c);
    void Unregister(Collider2D& c);
    // Brings the body up to date with its collider and object: type, transform, shape, scale,
    // trigger and enabled. Never while the world is stepping.
    void Sync(Collider2D& c);
    void SyncAll();
    static Collider2D* FromFixture(const b2Fixture* f);
    void RebuildShape(Collider2D& c, Vec2 scale);
    // Contacts that are touching now and would be lost by rebuilding c's body or shape: their
    // begins after the rebuild are not new and are not reported again. A remembered pair is
    // forgotten once found again, once the two stop overlapping or taking part, or after
    // MAX_REMEMBER_STEPS (Box2D may take up to two steps to find a rebuilt contact).
    void RememberTouching(Collider2D& c);
    void ForgetFoundOrApart();
    static constexpr int MAX_REMEMBER_STEPS = 2;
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
    bool m_stepping = false;
    // Dynamic bodies taking part, as of the last sync, and whether the world changed since its
    // last step.
    int m_movingBodies = 0;
    bool m_worldChanged = true;
};

}  // namespace engine
