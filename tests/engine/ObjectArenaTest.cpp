#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/ObjectArena.h"
#include "support/TestWorld.h"

namespace vx::test {
namespace {

class Small : public Behaviour {
    VX_COMPONENT(Small, Behaviour)
public:
    int value = 0;
};

class Large : public Behaviour {
    VX_COMPONENT(Large, Behaviour)
public:
    std::byte payload[ObjectArena::kLargest * 2]{};
};

class Wide : public Behaviour {
    VX_COMPONENT(Wide, Behaviour)
public:
    alignas(64) float lanes[16]{};
};

}  // namespace
}  // namespace vx::test
using vx::test::Large;
using vx::test::Small;
using vx::test::Wide;
VX_DESCRIBE(Small) { t.VX_FIELD(value); }
VX_DESCRIBE(Large) {}
VX_DESCRIBE(Wide) {}

namespace vx::test {
namespace {

using ObjectArenaTest = WorldTest;

TEST_F(ObjectArenaTest, APlaceFreedIsReusedOnlyForItsOwnSize) {
    if (!ObjectArena::Pooled()) GTEST_SKIP() << "sanitized build: objects come from the general heap";
    void* a = ObjectArena::Allocate(40);
    void* b = ObjectArena::Allocate(40);
    EXPECT_NE(a, b);
    ObjectArena::Release(a, 40);
    void* other = ObjectArena::Allocate(200);
    EXPECT_NE(other, a);
    // 33..48 bytes share a size; the freed place goes to the next of them.
    void* again = ObjectArena::Allocate(48);
    EXPECT_EQ(again, a);
    for (void* p : {b, again}) ObjectArena::Release(p, 40);
    ObjectArena::Release(other, 200);
}

TEST_F(ObjectArenaTest, AHandleToARemovedObjectStaysEmptyWhenANewOneTakesItsPlace) {
    Entity* first = world->CreateEntity("First");
    Small* firstSmall = first->AddComponent<Small>();
    const Handle<Entity> oldEntity(first);
    const Handle<Small> oldSmall(firstSmall);
    world->DestroyImmediate(first);

    Entity* second = world->CreateEntity("Second");
    Small* secondSmall = second->AddComponent<Small>();
    if (ObjectArena::Pooled()) {
        // Same sizes, freed last: the new objects are where the old ones were.
        EXPECT_EQ(static_cast<void*>(second), static_cast<void*>(first));
        EXPECT_EQ(static_cast<void*>(secondSmall), static_cast<void*>(firstSmall));
    }
    EXPECT_EQ(oldEntity.get(), nullptr);
    EXPECT_EQ(oldSmall.get(), nullptr);
    EXPECT_EQ(Handle<Entity>(second).get(), second);
    EXPECT_EQ(Handle<Small>(secondSmall).get(), secondSmall);
    EXPECT_EQ(second->name, "Second");
}

// Transforms are read line by line and start on one; the bytes skipped to reach it go to the
// next small object, and a freed place on a line is kept for the next object that wants one.
TEST_F(ObjectArenaTest, PlacesOnALineStartOnALineBesideTheirNeighbours) {
    if (!ObjectArena::Pooled()) GTEST_SKIP() << "sanitized build: objects come from the general heap";
    const auto lineOffset = [](const void* p) { return reinterpret_cast<uintptr_t>(p) % ObjectArena::kLine; };
    std::vector<std::pair<void*, size_t>> plain, onLine;
    // A plain object of 1,008 bytes leaves the stream 48 bytes past a line, one of 1,024 on one.
    for (const size_t before : {1008, 1024, 1008}) {
        for (const size_t size : {256, 200, 48}) {
            auto* neighbour = static_cast<std::byte*>(ObjectArena::Allocate(before));
            void* p = ObjectArena::AllocateOnLine(size);
            EXPECT_EQ(lineOffset(p), 0u) << size << " after " << before;
            // Carved right after its neighbour: the skipped bytes are the next small object's.
            std::byte* end = neighbour + before;
            const auto skipped = static_cast<size_t>(static_cast<std::byte*>(p) - end);
            if (static_cast<std::byte*>(p) >= end && skipped > 0 && skipped < ObjectArena::kLine) {
                void* small = ObjectArena::Allocate(skipped);
                EXPECT_EQ(small, static_cast<void*>(end)) << size << " after " << before;
                plain.push_back({small, skipped});
            }
            plain.push_back({neighbour, before});
            onLine.push_back({p, size});
        }
    }
    // Freed on a line: not given to a plain object of its size, given to the next on a line.
    auto [freed, size] = onLine.front();
    ObjectArena::ReleaseOnLine(freed, size);
    void* plainOfThatSize = ObjectArena::Allocate(size);
    EXPECT_NE(plainOfThatSize, freed);
    EXPECT_EQ(ObjectArena::AllocateOnLine(size), freed);
    // Freed plain: an object that wants a line does not take it.
    ObjectArena::Release(plainOfThatSize, size);
    void* next = ObjectArena::AllocateOnLine(size);
    EXPECT_EQ(lineOffset(next), 0u);
    EXPECT_NE(next, plainOfThatSize);
    onLine.push_back({next, size});
    for (auto [p, n] : plain) ObjectArena::Release(p, n);
    for (auto [p, n] : onLine) ObjectArena::ReleaseOnLine(p, n);
}

TEST_F(ObjectArenaTest, TransformsStartOnALine) {
    if (!ObjectArena::Pooled()) GTEST_SKIP() << "sanitized build: objects come from the general heap";
    Entity* parent = world->CreateEntity("Parent");
    for (int i = 0; i < 12; ++i) {
        Entity* e = world->CreateEntity("Child" + std::to_string(i), parent);
        if (i % 3 == 0) e->AddComponent<Small>();
        EXPECT_EQ(reinterpret_cast<uintptr_t>(&e->transform()) % ObjectArena::kLine, 0u) << e->name;
    }
}

TEST_F(ObjectArenaTest, LargeAndOverAlignedComponentsComeFromTheGeneralHeapIntact) {
    Entity* e = world->CreateEntity("Holder");
    auto* large = e->AddComponent<Large>();
    auto* wide = e->AddComponent<Wide>();
    large->payload[sizeof(large->payload) - 1] = std::byte{7};
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wide) % alignof(Wide), 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wide->lanes) % 64, 0u);
    EXPECT_EQ(e->GetComponent<Large>(), large);
    world->Destroy(large);
    world->Destroy(wide);
    Frames(1);
    EXPECT_EQ(e->GetComponent<Large>(), nullptr);
    EXPECT_EQ(e->GetComponent<Wide>(), nullptr);
}

}  // namespace
}  // namespace vx::test
