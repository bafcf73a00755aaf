/*
 * Connects a component to its scene through the object that holds it; routines and delayed calls
 * are kept by the scene, with this component as their owner key. AttachComponent sets that object
 * after construction, so a constructor cannot use them yet.
 */
#include "engine/scene/Component.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

Transform& Component::transform() const {
    return m_gameObject->transform();
}
Scene& Component::scene() const {
    return m_gameObject->scene();
}

void Component::SetEnabled(bool e) {
    if (m_enabled == e) return;
    m_enabled = e;
    // Before attachment only the flag changes; AttachComponent reads it later.
    if (!m_gameObject) return;
    if (m_gameObject->ActiveInHierarchy() && !m_destroyPending) {
        if (e && !m_enabledCalled) {
            // Set ahead of the callback, so a SetEnabled(false) made inside OnEnable finds it and
            // delivers the matching OnDisable.
            m_enabledCalled = true;
            OnEnable();
            if (!m_started) scene().QueueStart(this);
        } else if (!e && m_enabledCalled) {
            m_enabledCalled = false;
            OnDisable();
        }
    }
    scene().RefreshUpdate(this);
}

bool Component::IsActiveAndEnabled() const {
    return m_enabled && !m_destroyPending && m_gameObject && m_gameObject->ActiveInHierarchy() &&
           !m_gameObject->IsDestroyed();
}

RoutineHandle Component::StartRoutine(Routine r) {
    return scene().StartRoutine(this, std::move(r));
}
void Component::StopRoutine(RoutineHandle& h) {
    if (h) scene().StopRoutine(h);
    h = {};
}
void Component::StopAllRoutines() {
    scene().StopRoutinesOf(this);
}

void Component::Invoke(float seconds, std::function<void()> fn, std::string name) {
    scene().AddInvoke(this, seconds, std::move(fn), std::move(name));
}
void Component::CancelInvoke() {
    // A null name matches every pending call of this component, whatever it was called.
    scene().CancelInvokes(this, nullptr);
}
void Component::CancelInvoke(const std::string& name) {
    scene().CancelInvokes(this, &name);
}
bool Component::IsInvoking() const {
    return scene().HasInvokes(this, nullptr);
}
bool Component::IsInvoking(const std::string& name) const {
    return scene().HasInvokes(this, &name);
}

}  // namespace engine
