#pragma once
// How many objects have been destroyed so far. Raw pointers to objects taken while this number
// stands still are all still good, so a hot loop can keep them and look its handles up again
// only when it moves.
#include <cstdint>

namespace vx {

uint64_t ObjectsDestroyed();

}  // namespace vx
