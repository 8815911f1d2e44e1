#include "engine/ObjectArena.h"

#include <array>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define VX_ARENA_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_ARENA_OFF 1
#endif
#endif

namespace vx {
namespace {

constexpr size_t kClasses = ObjectArena::kLargest / ObjectArena::kGrain;

struct FreePlace {
    FreePlace* next;
};

struct Arena {
    // Blocks are never given back: objects come and go all through a run, and the places of
    // those that went are reused by the next of their size.
    std::vector<std::byte*> blocks;
    std::byte* next = nullptr;
    std::byte* end = nullptr;
    std::array<FreePlace*, kClasses> free{};
};

Arena& TheArena() {
    // Never destroyed: objects held by statics may go after it would have.
    static Arena& arena = *new Arena;
    return arena;
}

constexpr size_t Rounded(size_t size) { return (size + ObjectArena::kGrain - 1) & ~(ObjectArena::kGrain - 1); }

}  // namespace

bool ObjectArena::Pooled() {
#ifdef VX_ARENA_OFF
    return false;
#else
    return true;
#endif
}

void* ObjectArena::Allocate(size_t size) {
#ifndef VX_ARENA_OFF
    if (size != 0 && size <= kLargest) {
        Arena& a = TheArena();
        const size_t rounded = Rounded(size);
        FreePlace*& head = a.free[rounded / kGrain - 1];
        if (head) {
            FreePlace* p = head;
            head = p->next;
            return p;
        }
        if (static_cast<size_t>(a.end - a.next) < rounded) {
            // The tail of the old block stays unused; it is smaller than one large object.
            a.blocks.push_back(static_cast<std::byte*>(::operator new(kBlockSize, std::align_val_t{64})));
            a.next = a.blocks.back();
            a.end = a.next + kBlockSize;
        }
        void* p = a.next;
        a.next += rounded;
        return p;
    }
#endif
    return ::operator new(size);
}

void ObjectArena::Release(void* p, size_t size) {
    if (!p) return;
#ifndef VX_ARENA_OFF
    if (size != 0 && size <= kLargest) {
        Arena& a = TheArena();
        FreePlace*& head = a.free[Rounded(size) / kGrain - 1];
        head = new (p) FreePlace{head};
        return;
    }
#endif
    // The unsized form: clang does not enable sized deallocation by default.
    ::operator delete(p);
}

}  // namespace vx
