#include <cstdint>
#include <memory>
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
