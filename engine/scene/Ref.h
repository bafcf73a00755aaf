#pragma once
// Weak handles. Every scene object and component registers in one global table of slots; a
// handle is a slot index with the slot's generation at the time it was taken. When the object is
// freed the slot's generation moves on, so an old handle reads as gone instead of dangling.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class HandleTable {
  public:
    struct Id {
        uint32_t index = 0;  // 0 is never used: a default Id is "nothing"
        uint32_t generation = 0;
    };
    static Id Register(void* object);
    static void Release(Id id);
    static void* Resolve(Id id);
    static size_t LiveCount();
};

// Base of everything a Ref can point at.
class Object {
  public:
    Object() : m_id(HandleTable::Register(this)) {}
    virtual ~Object() { HandleTable::Release(m_id); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    HandleTable::Id HandleId() const { return m_id; }

  private:
    HandleTable::Id m_id;
};

template <typename T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : m_id(p ? static_cast<const Object*>(p)->HandleId() : HandleTable::Id{}) {}
    template <typename U>
    Ref(const Ref<U>& o) : Ref(o.Get()) {}

    T* Get() const { return static_cast<T*>(static_cast<Object*>(HandleTable::Resolve(m_id))); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool Alive() const { return Get() != nullptr; }
    void Reset() { m_id = {}; }
    bool operator==(const Ref& o) const {
        return m_id.index == o.m_id.index && m_id.generation == o.m_id.generation;
    }
    bool operator==(const T* p) const { return Get() == p; }

  private:
    HandleTable::Id m_id;
};

}  // namespace engine
