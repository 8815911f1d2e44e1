#pragma once
// The transform of the entity a handle names, kept for as long as the handle names that same
// entity: a handle that resolves to a live entity with the slot and generation it had when the
// transform was kept names the same object, whose transform never changes. Reading it through
// the entity instead costs a line of the entity's own every time, and the per-frame steps of a
// crowd read their posts and bones every frame.
#include <bit>
#include <cstdint>

#include "engine/Entity.h"
#include "engine/Object.h"

namespace vx::game {

class KeptTransform {
public:
    // `live` is what `ref` resolves to now (not null).
    Transform& Of(const Handle<Entity>& ref, Entity& live) {
        const auto key = std::bit_cast<uint64_t>(ref);
        if (!kept_ || key != key_) {
            key_ = key;
            kept_ = &live.transform();
        }
        return *kept_;
    }

private:
    uint64_t key_ = 0;
    Transform* kept_ = nullptr;
};

static_assert(sizeof(Handle<Entity>) == sizeof(uint64_t));

}  // namespace vx::game
