/*
 * Backs weak handles with a global slot table and a stack of freed indices. Register reuses the
 * most recently freed slot before growing the table, and Resolve answers only while the
 * generations match.
 */
#include "engine/scene/Ref.h"

namespace engine {
namespace {
struct Slot {
    void* object = nullptr;
    uint32_t generation = 1;
};
std::vector<Slot> g_slots(1);  // slot 0 stays empty
std::vector<uint32_t> g_free;
size_t g_live = 0;
}  // namespace

HandleTable::Id HandleTable::Register(void* object) {
    uint32_t index;
    if (!g_free.empty()) {
        index = g_free.back();
        g_free.pop_back();
    } else {
        index = static_cast<uint32_t>(g_slots.size());
        g_slots.emplace_back();
    }
    g_slots[index].object = object;
    ++g_live;
    return {index, g_slots[index].generation};
}

void HandleTable::Release(Id id) {
    if (id.index == 0 || id.index >= g_slots.size()) return;
    Slot& s = g_slots[id.index];
    // A second release of the same id stops here, so an index cannot enter the free list twice.
    if (s.generation != id.generation) return;
    s.object = nullptr;
    // After {5, 1} is released, slot 5 is next handed out as {5, 2}, and the old id resolves to
    // null.
    ++s.generation;
    g_free.push_back(id.index);
    --g_live;
}

void* HandleTable::Resolve(Id id) {
    if (id.index == 0 || id.index >= g_slots.size()) return nullptr;
    const Slot& s = g_slots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}

size_t HandleTable::LiveCount() {
    return g_live;
}

}  // namespace engine
