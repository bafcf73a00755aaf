#pragma once
// A scene object: name, tag, active flag, a transform, children and components. The scene owns
// the tree; an object owns its children and components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace engine {

class Scene;

class GameObject : public Object {
  public:
    GameObject(Scene* scene, std::string name);
    ~GameObject() override;

    const std::string& Name() const { return m_name; }
    void SetName(std::string n) { m_name = std::move(n); }
    const std::string& Tag() const { return m_tag; }
    void SetTag(std::string t) { m_tag = std::move(t); }
    bool CompareTag(std::string_view t) const { return m_tag == t; }

    bool ActiveSelf() const { return m_active; }
    bool ActiveInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool active);
    // Destroy has been called on this object or an ancestor; it disappears at the end of the frame.
    bool IsDestroyed() const { return m_destroyedInHierarchy; }

    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }
    Scene& scene() const { return *m_scene; }

    GameObject* Parent() const { return m_parent; }
    // Moves this object under `parent` (nullptr: the scene root). Keeps the world position,
    // rotation and scale unless keepWorld is false.
    void SetParent(GameObject* parent, bool keepWorld = true);
    size_t ChildCount() const { return m_children.size(); }
    GameObject* Child(size_t i) const { return i < m_children.size() ? m_children[i].get() : nullptr; }
    GameObject* FirstChild() const { return Child(0); }
    // Direct child by name; "a/b" walks down a path. nullptr when missing.
    GameObject* Find(std::string_view path) const;
    // Any descendant with that name, depth first.
    GameObject* FindDeep(std::string_view name) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : m_components)
            if (!c->m_destroyPending)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // First component of type T in this object or its descendants (depth first).
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& ch : m_children)
            if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (const auto& c : m_components)
            if (!c->m_destroyPending)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (const auto& ch : m_children) ch->GetComponentsInChildren<T>(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return m_children; }
    // False when no component of these kinds (Component::Kind bits) was ever added here: a
    // search for one need not look at this object's components.
    bool MayHold(uint8_t kinds) const { return (m_kindsHeld & kinds) != 0; }

  private:
    friend class Scene;
    friend class Component;
    void AttachComponent(std::unique_ptr<Component> c);
    void PropagateActive(bool nowActive);
    // ActiveInHierarchy and IsDestroyed are kept for every object (asked all the time, they
    // change rarely): brought up to date for this object and its subtree from its parent's.
    void RefreshHierarchyFlags();

    Scene* m_scene;
    std::string m_name;
    std::string m_tag = "Untagged";
    bool m_active = true;
    bool m_destroyPending = false;
    bool m_activeInHierarchy = true;      // m_active here and in every ancestor
    bool m_destroyedInHierarchy = false;  // m_destroyPending here or in an ancestor
    uint8_t m_kindsHeld = 0;              // kinds of the components ever added (never cleared)
    Transform m_transform;
    GameObject* m_parent = nullptr;
    std::vector<std::unique_ptr<GameObject>> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
};

}  // namespace engine
