/*
 * Gives each object a slot in one growing table and recycles slots through a free list.
 * Construction takes a slot and copies its generation; destruction clears the pointer and advances
 * the generation, so handles made earlier no longer match. The namespace-level slots and slotCount
 * mirror the vector for the inline look-ups.
 */
#include "engine/Object.h"

#include "engine/ObjectArena.h"
#include "engine/ObjectsDestroyed.h"

namespace vx {

namespace objects {
constinit Slot* slots = nullptr;
constinit uint32_t slotCount = 0;
}  // namespace objects

namespace {

using objects::Slot;

struct SlotTable {
    std::vector<Slot> slots;
    std::vector<uint32_t> free;
};

SlotTable& Table() {
    // Never destroyed: objects held by statics may go after it would have.
    static SlotTable& table = *new SlotTable;
    return table;
}

uint64_t destroyed = 0;

}  // namespace

Object::Object() {
    SlotTable& table = Table();
    if (table.free.empty()) {
        table.slots.push_back({});
        slot_ = static_cast<uint32_t>(table.slots.size() - 1);
        // push_back may move the vector's storage, so the mirrored pointer and count are set again
        // after growth; reusing a freed slot moves nothing.
        objects::slots = table.slots.data();
        objects::slotCount = static_cast<uint32_t>(table.slots.size());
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

void* Object::operator new(size_t size) { return ObjectArena::Allocate(size); }
void Object::operator delete(void* p, size_t size) { ObjectArena::Release(p, size); }

uint64_t ObjectsDestroyed() { return destroyed; }

}  // namespace vx
