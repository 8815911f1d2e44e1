#include "engine/Object.h"

#include "engine/ObjectsDestroyed.h"

namespace vx {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

struct SlotTable {
    std::vector<Slot> slots;
    std::vector<uint32_t> free;
};

SlotTable& Table() {
    static SlotTable table;
    return table;
}

uint64_t destroyed = 0;

}  // namespace

Object::Object() {
    SlotTable& table = Table();
    if (table.free.empty()) {
        table.slots.push_back({});
        slot_ = static_cast<uint32_t>(table.slots.size() - 1);
    } else {
        slot_ = table.free.back();
        table.free.pop_back();
    }
    Slot& slot = table.slots[slot_];
    slot.object = this;
    generation_ = slot.generation;
}

Object::~Object() {
    ++destroyed;
    SlotTable& table = Table();
    Slot& slot = table.slots[slot_];
    slot.object = nullptr;
    if (++slot.generation == 0) slot.generation = 1;  // 0 is reserved for empty handles
    table.free.push_back(slot_);
}

uint64_t ObjectsDestroyed() { return destroyed; }

Object* Object::Resolve(uint32_t slot, uint32_t generation) {
    const SlotTable& table = Table();
    if (slot >= table.slots.size()) return nullptr;
    const Slot& s = table.slots[slot];
    return s.generation == generation ? s.object : nullptr;
}

}  // namespace vx
