#include "engine/ObjectArena.h"

#include <array>
#include <cstdint>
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
    std::array<FreePlace*, kClasses> freeOnLine{};  // freed places that start on a line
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

namespace {

#ifndef VX_ARENA_OFF
void GiveFree(FreePlace*& head, void* p) { head = new (p) FreePlace{head}; }

// Bytes to skip at `at` for the next object to start as asked.
size_t SkipFor(const std::byte* at, bool onLine) {
    if (!onLine) return 0;
    return (ObjectArena::kLine - reinterpret_cast<uintptr_t>(at) % ObjectArena::kLine) % ObjectArena::kLine;
}

// The next `rounded` bytes of the current block (on a line if asked).
void* Carve(Arena& a, size_t rounded, bool onLine) {
    if (static_cast<size_t>(a.end - a.next) < SkipFor(a.next, onLine) + rounded) {
        // The tail of the old block stays unused; it is smaller than one large object.
        a.blocks.push_back(static_cast<std::byte*>(::operator new(ObjectArena::kBlockSize, std::align_val_t{ObjectArena::kLine})));
        a.next = a.blocks.back();
        a.end = a.next + ObjectArena::kBlockSize;
    }
    if (const size_t skip = SkipFor(a.next, onLine)) {
        // A multiple of the grain: a free place for the next small object, beside this one.
        GiveFree(a.free[skip / ObjectArena::kGrain - 1], a.next);
        a.next += skip;
    }
    void* p = a.next;
    a.next += rounded;
    return p;
}
#endif

void* Take(size_t size, bool onLine) {
#ifndef VX_ARENA_OFF
    if (size != 0 && size <= ObjectArena::kLargest) {
        Arena& a = TheArena();
        const size_t rounded = Rounded(size);
        FreePlace*& head = (onLine ? a.freeOnLine : a.free)[rounded / ObjectArena::kGrain - 1];
        if (!head) return Carve(a, rounded, onLine);
        FreePlace* p = head;
        head = p->next;
        return p;
    }
#endif
    return ::operator new(size);
}

void GiveBack(void* p, size_t size, bool onLine) {
    if (!p) return;
#ifndef VX_ARENA_OFF
    if (size != 0 && size <= ObjectArena::kLargest) {
        Arena& a = TheArena();
        GiveFree((onLine ? a.freeOnLine : a.free)[Rounded(size) / ObjectArena::kGrain - 1], p);
        return;
    }
#endif
    // The unsized form: clang does not enable sized deallocation by default.
    ::operator delete(p);
}

}  // namespace

void* ObjectArena::Allocate(size_t size) { return Take(size, false); }
void* ObjectArena::AllocateOnLine(size_t size) { return Take(size, true); }
void ObjectArena::Release(void* p, size_t size) { GiveBack(p, size, false); }
void ObjectArena::ReleaseOnLine(void* p, size_t size) { GiveBack(p, size, true); }

}  // namespace vx
