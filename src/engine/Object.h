#pragma once
// Every entity and component is an Object with a slot in one table. Handles keep the slot
// index and the generation the object had; once the object is gone the generation moves on
// and every handle to it answers "none".
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace vx {

class Object;

namespace objects {
// The table every handle is resolved through: one small record per slot, read inline by
// Handle::get (a look-up per handle use, many times a frame per crowd member).
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
extern constinit Slot* slots;
extern constinit uint32_t slotCount;
}  // namespace objects

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Entities and components are placed side by side in creation order (see ObjectArena).
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size);
    // Over-aligned types keep the general heap's aligned form.
    static void* operator new(size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* p, size_t size, std::align_val_t align) { ::operator delete(p, align); }

    uint32_t SlotIndex() const { return slot_; }
    uint32_t Generation() const { return generation_; }

    // Looks up a live object; nullptr when the slot was freed or reused.
    static Object* Resolve(uint32_t slot, uint32_t generation) {
        if (slot >= objects::slotCount) return nullptr;
        const objects::Slot& s = objects::slots[slot];
        return s.generation == generation ? s.object : nullptr;
    }

private:
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(const T* object) {
        if (object) {
            slot_ = object->SlotIndex();
            generation_ = object->Generation();
        }
    }
    template <class U>
    Handle(const Handle<U>& other) requires std::is_base_of_v<T, U> : Handle(other.get()) {}

    T* get() const {
        if (generation_ == 0) return nullptr;
        return static_cast<T*>(Object::Resolve(slot_, generation_));
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    void reset() { slot_ = generation_ = 0; }

private:
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;  // 0 = never pointed at anything
};

}  // namespace vx
