#include "engine/physics/PhysicsSystem.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/physics/Collider2D.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

b2BodyType ToB2(Collider2D::BodyType t) {
    switch (t) {
        case Collider2D::BodyType::Dynamic:
            return b2_dynamicBody;
        case Collider2D::BodyType::Kinematic:
            return b2_kinematicBody;
        case Collider2D::BodyType::Static:
            break;
    }
    return b2_staticBody;
}

}  // namespace

// The world's callbacks. Runs inside b2World::Step only, so it calls no game code: it filters
// pairs, keeps the solver from pushing, and writes down the begins.
struct PhysicsSystem::Listener : public b2ContactListener, public b2ContactFilter {
    explicit Listener(PhysicsSystem& s) : system(s) {}

    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        const Collider2D* ca = FromFixture(a);
        const Collider2D* cb = FromFixture(b);
        if (!ca || !cb || ca->gameObject() == cb->gameObject()) return false;
        return ca->CanTouch(*cb);
    }

    void BeginContact(b2Contact* contact) override {
        if (!system.m_stepping) return;
        PendingBegin begin{FromFixture(contact->GetFixtureA()), FromFixture(contact->GetFixtureB()), {}};
        // Sensor contacts have no manifold points; the count is 0 there.
        const int count = contact->GetManifold()->pointCount;
        if (count > 0) {
            b2WorldManifold wm;
            contact->GetWorldManifold(&wm);
            for (int i = 0; i < count; ++i) begin.points.push_back({wm.points[i].x, wm.points[i].y});
        }
        system.m_pending.push_back(std::move(begin));
    }

    // Positions belong to the game: no contact is ever solved.
    void PreSolve(b2Contact* contact, const b2Manifold*) override { contact->SetEnabled(false); }

    PhysicsSystem& system;
};

PhysicsSystem::PhysicsSystem(Scene& scene)
    : m_scene(scene),
      m_world(std::make_unique<b2World>(b2Vec2(0, 0))),
      m_listener(std::make_unique<Listener>(*this)) {
    m_world->SetContactListener(m_listener.get());
    m_world->SetContactFilter(m_listener.get());
    // A body moved by setting its position has no velocity: asleep it would stop reporting, and
    // a time-of-impact pass has nothing to sweep.
    m_world->SetAllowSleeping(false);
    m_world->SetContinuousPhysics(false);
}

PhysicsSystem::~PhysicsSystem() {
    for (Collider2D* c : m_colliders) {
        c->m_system = nullptr;
        c->m_body = nullptr;
        c->m_fixture = nullptr;
    }
    m_world.reset();  // before the listener it still points at
}

Collider2D* PhysicsSystem::FromFixture(const b2Fixture* f) {
    // (Box2D 2.4 only has a non-const accessor for the user data.)
    return f ? reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer) : nullptr;
}

void PhysicsSystem::Register(Collider2D& c) {
    if (c.m_system == this) return;
    c.m_system = this;
    c.m_shapeDirty = true;
    c.m_synced = false;
    m_colliders.push_back(&c);
}

void PhysicsSystem::FilterChanged(Collider2D& c) {
    if (!c.m_fixture) return;  // the fixture made later takes the filter
    b2Filter filter;
    filter.categoryBits = c.m_category;
    filter.maskBits = c.m_collidesWith;
    c.m_fixture->SetFilterData(filter);
    // The fixture's proxy is touched for new pairs, but the world only looks for them after a
    // body was placed or a fixture made: placing the body where it is makes it look.
    c.m_body->SetTransform(c.m_body->GetPosition(), c.m_body->GetAngle());
    m_worldChanged = true;
}

void PhysicsSystem::Unregister(Collider2D& c) {
    if (c.m_system != this) return;
    if (c.m_body) {
        m_world->DestroyBody(c.m_body);  // its fixture and contacts go with it
        m_worldChanged = true;
    }
    c.m_body = nullptr;
    c.m_fixture = nullptr;
    c.m_system = nullptr;
    std::erase(m_colliders, &c);
}

void PhysicsSystem::OnComponentDestroyed(Component* comp) {
    if (auto* c = dynamic_cast<Collider2D*>(comp)) Unregister(*c);
}

size_t PhysicsSystem::BodyCount() const {
    return static_cast<size_t>(m_world->GetBodyCount());
}

void PhysicsSystem::SyncAll() {
    m_movingBodies = 0;
    for (Collider2D* c : m_colliders) Sync(*c);
}

void PhysicsSystem::Sync(Collider2D& c) {
    // A collider out of play (its object inactive, or itself disabled) whose body is already out
    // of the world needs nothing: a disabled body touches nothing, and on the step the collider
    // takes part again its placement, shape and sensor flag are brought up to date before its
    // body is enabled. Most colliders of a level are such (items waiting in their pool).
    if (c.m_body && !c.m_typeDirty && !c.m_body->IsEnabled() && !c.IsActiveAndEnabled()) return;
    const Transform& t = c.transform();
    const Vec2 pos = t.Position();
    const float rot = t.Rotation();
    if (!c.m_body) {
        b2BodyDef def;
        def.type = ToB2(c.m_bodyType);
        def.position = b2Vec2(pos.x, pos.y);
        def.angle = rot * DEG2RAD;
        def.allowSleep = false;
        def.gravityScale = 0;
        def.enabled = false;  // enabled below once it has a shape
        def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
        c.m_body = m_world->CreateBody(&def);
        m_worldChanged = true;
        c.m_syncedPosition = pos;
        c.m_syncedRotation = rot;
        c.m_synced = true;
        c.m_typeDirty = false;
        c.m_shapeDirty = true;
    }
    b2Body* body = c.m_body;
    if (c.m_typeDirty) {
        c.m_typeDirty = false;
        if (body->GetType() != ToB2(c.m_bodyType)) {
            RememberTouching(c);
            body->SetType(ToB2(c.m_bodyType));  // drops the body's contacts
            body->SetSleepingAllowed(false);
            m_worldChanged = true;
        }
    }
    // Transform before shape and enabling, so new broad-phase entries start where the object is.
    if (!c.m_synced || pos != c.m_syncedPosition || rot != c.m_syncedRotation) {
        body->SetTransform(b2Vec2(pos.x, pos.y), rot * DEG2RAD);
        c.m_syncedPosition = pos;
        c.m_syncedRotation = rot;
        c.m_synced = true;
        m_worldChanged = true;
    }
    const Vec2 scale = t.LossyScale();
    if (c.m_shapeDirty || scale != c.m_builtScale) RebuildShape(c, scale);
    if (c.m_fixture && c.m_fixture->IsSensor() != c.m_isTrigger) {
        c.m_fixture->SetSensor(c.m_isTrigger);
        m_worldChanged = true;
    }
    const bool enabled = c.m_fixture && c.IsActiveAndEnabled();
    if (body->IsEnabled() != enabled) {
        body->SetEnabled(enabled);
        m_worldChanged = true;
    }
    if (enabled && body->GetType() == b2_dynamicBody) ++m_movingBodies;
    if (body->GetType() != b2_staticBody) {
        body->SetLinearVelocity(b2Vec2(0, 0));
        body->SetAngularVelocity(0);
    }
}

void PhysicsSystem::RebuildShape(Collider2D& c, Vec2 scale) {
    m_worldChanged = true;
    std::unique_ptr<b2Shape> shape = c.MakeShape(scale);
    c.m_builtScale = scale;
    c.m_shapeDirty = false;
    if (c.m_fixture) {
        RememberTouching(c);
        c.m_body->DestroyFixture(c.m_fixture);
        c.m_fixture = nullptr;
    }
    if (!shape) return;
    b2FixtureDef def;
    def.shape = shape.get();
    def.density = 0;  // the body keeps Box2D's default mass; nothing here is ever simulated
    def.friction = 0;
    def.isSensor = c.m_isTrigger;
    def.filter.categoryBits = c.m_category;
    def.filter.maskBits = c.m_collidesWith;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    c.m_fixture = c.m_body->CreateFixture(&def);
}

void PhysicsSystem::RememberTouching(Collider2D& c) {
    if (!c.m_body) return;
    for (b2ContactEdge* ce = c.m_body->GetContactList(); ce; ce = ce->next) {
        if (!ce->contact->IsTouching()) continue;
        Collider2D* a = FromFixture(ce->contact->GetFixtureA());
        Collider2D* b = FromFixture(ce->contact->GetFixtureB());
        if (a && b && !IsRemembered(m_continuing, a, b)) m_continuing.push_back({a, b});
    }
}

bool PhysicsSystem::IsRemembered(const std::vector<Pair>& pairs, const Ref<Collider2D>& a,
                                 const Ref<Collider2D>& b) const {
    return std::any_of(pairs.begin(), pairs.end(),
                       [&](const Pair& p) { return (p.a == a && p.b == b) || (p.a == b && p.b == a); });
}

void PhysicsSystem::ForgetFoundOrApart() {
    // A pair touching again has had its begin held back (this step or an earlier one); a pair
    // not touching yet waits while the two still overlap.
    std::erase_if(m_continuing, [&](Pair& pair) {
        Collider2D* a = pair.a.Get();
        Collider2D* b = pair.b.Get();
        if (!a || !b || !a->m_fixture || !b->m_fixture || !a->Participates() || !b->Participates())
            return true;
        if (++pair.steps > MAX_REMEMBER_STEPS) return true;
        for (b2ContactEdge* ce = a->m_body->GetContactList(); ce; ce = ce->next)
            if (ce->other == b->m_body && ce->contact->IsTouching()) return true;  // found again
        return !b2TestOverlap(a->m_fixture->GetShape(), 0, b->m_fixture->GetShape(), 0,
                              a->m_body->GetTransform(), b->m_body->GetTransform());
    });
}

void PhysicsSystem::OnPhysics(Scene&) {
    SyncAll();
    const float dt = Time::DeltaTime();
    if (dt <= 0) return;
    // With no dynamic body taking part no contact can exist or begin, and a step changes nothing
    // once it has taken in the last changes: such steps are left out.
    if (m_movingBodies > 0 || m_worldChanged) {
        m_stepping = true;
        m_world->Step(dt, VELOCITY_ITERATIONS, POSITION_ITERATIONS);
        m_stepping = false;
        m_worldChanged = false;
    }

    std::vector<PendingBegin> pending;
    pending.swap(m_pending);
    // Contacts rebuilt before this step and found again in it were never apart.
    std::erase_if(pending, [this](const PendingBegin& p) { return IsRemembered(m_continuing, p.a, p.b); });
    ForgetFoundOrApart();
    for (const PendingBegin& p : pending) {
        Deliver(p.a, p.b, p.points);
        Deliver(p.b, p.a, p.points);
    }
}

void PhysicsSystem::Deliver(const Ref<Collider2D>& self, const Ref<Collider2D>& other,
                            const std::vector<Vec2>& points) {
    Collider2D* s = self.Get();
    Collider2D* o = other.Get();
    if (!s || !o || !s->Participates() || !o->Participates()) return;
    const Contact contact{o->gameObject(), points};
    // Callbacks may add components or destroy things: walk a snapshot of weak handles, and stop
    // once the contact no longer stands.
    GameObject* go = s->gameObject();
    std::vector<Ref<Component>> targets(go->Components().size());
    for (size_t i = 0; i < targets.size(); ++i) targets[i] = go->Components()[i].get();
    for (const Ref<Component>& r : targets) {
        Component* comp = r.Get();
        if (!comp || !comp->IsActiveAndEnabled()) continue;
        if (!self.Get() || !other.Get() || !s->Participates() || !o->Participates()) return;
        comp->OnContactBegin(contact);
    }
}

void PhysicsSystem::SortByCreation(std::vector<Collider2D*>& list) const {
    auto rank = [this](Collider2D* c) {
        return std::find(m_colliders.begin(), m_colliders.end(), c) - m_colliders.begin();
    };
    std::stable_sort(list.begin(), list.end(),
                     [&](Collider2D* a, Collider2D* b) { return rank(a) < rank(b); });
}

std::vector<Collider2D*> PhysicsSystem::Overlaps(Collider2D& c) {
    std::vector<Collider2D*> out;
    if (c.m_system != this || m_stepping || !c.Participates()) return out;
    SyncAll();
    if (!c.m_fixture) return out;

    struct Query : public b2QueryCallback {
        std::vector<b2Fixture*> found;
        bool ReportFixture(b2Fixture* f) override {
            found.push_back(f);
            return true;
        }
    } query;
    m_world->QueryAABB(&query, c.m_fixture->GetAABB(0));
    for (b2Fixture* f : query.found) {
        Collider2D* o = FromFixture(f);
        if (!o || o == &c || o->gameObject() == c.gameObject() || o->IsTrigger() || !o->Participates())
            continue;
        if (b2TestOverlap(c.m_fixture->GetShape(), 0, f->GetShape(), 0, c.m_body->GetTransform(),
                          f->GetBody()->GetTransform()))
            out.push_back(o);
    }
    SortByCreation(out);
    return out;
}

std::vector<Collider2D*> PhysicsSystem::OverlapPoint(Vec2 worldPoint) {
    std::vector<Collider2D*> out;
    if (m_stepping) return out;
    SyncAll();
    for (Collider2D* c : m_colliders)
        if (c->m_fixture && c->IsActiveAndEnabled() &&
            c->m_fixture->TestPoint(b2Vec2(worldPoint.x, worldPoint.y)))
            out.push_back(c);
    return out;
}

}  // namespace engine
