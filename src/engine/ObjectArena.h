#pragma once
// Where entities and components live. They are taken from large blocks in the order they are
// made, so an entity, its transform and the components added to it sit side by side, and so do
// the objects of one template copy. A frame that walks a crowd then reads a few neighbouring
// cache lines per member instead of places scattered over the whole heap; with tens of
// thousands of members the scattered form spent most of its time waiting on memory.
//
// Freed places are kept per size and handed to the next object of that size. Objects larger
// than kLargest come from the general heap. Under AddressSanitizer everything does, so that
// reads of removed objects are still caught.
//
// Objects read in parts line by line (transforms) can start on a cache line, in the same
// stream: the few bytes skipped to reach the line's start are kept as a free place of their
// size for the next small object, so nothing is spread apart.
#include <cstddef>
#include <cstdint>

namespace vx {

class ObjectArena {
public:
    static constexpr size_t kGrain = 16;
    static constexpr size_t kLargest = 1024;
    static constexpr size_t kBlockSize = 256 * 1024;

    static void* Allocate(size_t size);
    static void Release(void* p, size_t size);
    static constexpr size_t kLine = 64;
    // On a kLine boundary (in sanitized builds the general heap's own alignment); given back
    // with ReleaseOnLine, whose freed places are reused only by objects that also want a line.
    static void* AllocateOnLine(size_t size);
    static void ReleaseOnLine(void* p, size_t size);

    // False when every object comes from the general heap (sanitized builds).
    static bool Pooled();
};

}  // namespace vx
