/*
 * Keeps the object tree, its cached flags and its components' callbacks in step. A change of
 * active flag or parent first refreshes the cached flags from this object down, then
 * PropagateActive walks the subtree to deliver Awake, OnEnable and OnDisable and to tell the scene
 * what may start or update. A top-level object has a null m_parent yet is owned by the scene's
 * root holder, so code that needs the sibling list falls back to that holder.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>

#include "engine/scene/Scene.h"

namespace engine {

GameObject::GameObject(Scene* scene, std::string name)
    : m_scene(scene), m_name(std::move(name)), m_transform(this, scene->m_transformChanges) {}

GameObject::~GameObject() {
    // Children and components go first, while this object is still whole.
    m_children.clear();
    m_components.clear();
}

void GameObject::RefreshHierarchyFlags() {
    const bool parentActive = m_parent ? m_parent->m_activeInHierarchy : true;
    const bool parentDestroyed = m_parent ? m_parent->m_destroyedInHierarchy : false;
    const bool active = m_active && parentActive, destroyed = m_destroyPending || parentDestroyed;
    if (active == m_activeInHierarchy && destroyed == m_destroyedInHierarchy) return;  // the subtree too
    m_activeInHierarchy = active;
    m_destroyedInHierarchy = destroyed;
    for (const auto& ch : m_children) ch->RefreshHierarchyFlags();
}

void GameObject::SetActive(bool active) {
    if (m_active == active) return;
    bool wasActive = ActiveInHierarchy();
    m_active = active;
    // The whole subtree first: the callbacks below see every object as it now is.
    RefreshHierarchyFlags();
    bool nowActive = ActiveInHierarchy();
    // Under an inactive parent both values are false whatever m_active says, so no callbacks run.
    if (wasActive != nowActive) PropagateActive(nowActive);
}

void GameObject::PropagateActive(bool nowActive) {
    // Indexed because a callback may add components and reallocate the vector; m_awoken and
    // m_enabledCalled keep one added that way from getting its calls twice when the loop reaches
    // it.
    for (size_t i = 0; i < m_components.size(); ++i) {
        Component* c = m_components[i].get();
        if (c->m_destroyPending) continue;
        if (nowActive) {
            if (!c->m_awoken) {
                c->m_awoken = true;
                c->Awake();
            }
            if (c->m_enabled && !c->m_enabledCalled) {
                c->m_enabledCalled = true;
                c->OnEnable();
            }
            // A component still waiting keeps its place in the queue and is only marked ready
            // again.
            if (!c->m_started) m_scene->QueueStart(c);
        } else {
            // Deactivating an object stops its routines, as a disabled object runs no logic.
            m_scene->StopRoutinesOf(c);
            if (c->m_enabledCalled) {
                c->m_enabledCalled = false;
                c->OnDisable();
            }
        }
        m_scene->RefreshUpdate(c);
    }
    // A child switched off itself was inactive before and stays so, hence no callbacks below it.
    for (size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i]->m_active) m_children[i]->PropagateActive(nowActive);
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->m_gameObject = this;
    raw->m_addedOrder = ++m_scene->m_componentsAdded;
    m_kindsHeld |= raw->Kinds();
    // Owned before Awake runs, so GetComponent already finds it there.
    m_components.push_back(std::move(c));
    if (ActiveInHierarchy()) {
        raw->m_awoken = true;
        raw->Awake();
        // Awake can destroy the component, or toggle its object so that PropagateActive has
        // already called OnEnable.
        if (raw->m_enabled && !raw->m_destroyPending && !raw->m_enabledCalled) {
            raw->m_enabledCalled = true;
            raw->OnEnable();
        }
    }
    m_scene->QueueStart(raw);
}

void GameObject::SetParent(GameObject* parent, bool keepWorld) {
    GameObject* newParent = parent ? parent : m_scene->RootHolder();
    GameObject* oldParent = m_parent ? m_parent : m_scene->RootHolder();
    if (newParent == oldParent) return;
    for (GameObject* g = newParent; g; g = g->m_parent)
        if (g == this) return;  // would make a cycle
    Vec2 pos = m_transform.Position();
    float rot = m_transform.Rotation();
    Vec2 scale = m_transform.LossyScale();
    bool wasActive = ActiveInHierarchy();

    auto& from = oldParent->m_children;
    auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == this; });
    // Ownership is taken out first, since erasing a filled unique_ptr would delete this object.
    std::unique_ptr<GameObject> self = std::move(*it);
    from.erase(it);
    m_parent = newParent == m_scene->RootHolder() ? nullptr : newParent;
    m_transform.Changed();
    newParent->m_children.push_back(std::move(self));
    RefreshHierarchyFlags();
    // Updates run in tree order, so moving an object that holds updating components marks the
    // scene's list for rebuilding.
    m_scene->TreeOrderChanged(this);

    if (keepWorld) {
        m_transform.SetLossyScale(scale);
        m_transform.SetRotation(rot);
        m_transform.SetPosition(pos);
    }
    bool nowActive = ActiveInHierarchy();
    if (wasActive != nowActive) PropagateActive(nowActive);
}

GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* cur = this;
    // For "a/b" the first pass finds a and leaves b, the second finds b and empties the path. A
    // missing part turns cur null and ends the loop; an empty path leaves cur at this object,
    // which also returns null.
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const auto& ch : cur->m_children)
            if (ch->m_name == part && !ch->m_destroyPending) {
                next = ch.get();
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return cur == this ? nullptr : const_cast<GameObject*>(cur);
}

GameObject* GameObject::FindDeep(std::string_view name) const {
    for (const auto& ch : m_children) {
        if (ch->m_destroyPending) continue;
        if (ch->m_name == name) return ch.get();
        if (GameObject* g = ch->FindDeep(name)) return g;
    }
    return nullptr;
}

int GameObject::SiblingIndex() const {
    const GameObject* p = m_parent ? m_parent : m_scene->RootHolder();
    for (size_t i = 0; i < p->m_children.size(); ++i)
        if (p->m_children[i].get() == this) return static_cast<int>(i);
    return -1;
}

void GameObject::SetSiblingIndex(int index) {
    GameObject* p = m_parent ? m_parent : m_scene->RootHolder();
    auto& v = p->m_children;
    int cur = SiblingIndex();
    if (cur < 0) return;
    int target = std::clamp(index, 0, static_cast<int>(v.size()) - 1);
    if (target == cur) return;
    std::unique_ptr<GameObject> self = std::move(v[cur]);
    v.erase(v.begin() + cur);
    // The target counts positions after the removal: moving A to 2 in A, B, C leaves B, C and then
    // gives B, C, A.
    v.insert(v.begin() + target, std::move(self));
    m_scene->TreeOrderChanged(this);
}

}  // namespace engine
