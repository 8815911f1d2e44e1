/*
 * Drops a cartridge onto a floor in a simulated world and checks what landing does. One test
 * follows the sound and the lifetime of the puff entity, the other checks when the drop takes an
 * audio source and how the pitch follows the time scale. Both build the shell through the
 * fixture's helper and step the world at the default 60 frames per second, so frame counts stand
 * for seconds.
 */
#include <gtest/gtest.h>

#include "engine/World.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/weapons/ShellDrop.h"
#include "support/TestWorld.h"

namespace vx::game {
namespace {

class ShellDropTest : public test::WorldTest {
protected:
    ShellDropTest() {
        world->GetSystem<PhysicsWorld>();
        Entity* floor = world->CreateEntity("Floor");
        floor->AddComponent<BoxCollider>()->size = Vec3(10, 0.2f, 10);
    }
    // A cartridge dropped from half a unit above the floor.
    ShellDrop* Shell(bool withSource, std::vector<AudioClip> sounds, const std::string& effect) {
        Entity* e = world->CreateEntity("Shell");
        // The floor box is 0.2 high around the origin, so its top is at 0.1 and a start at 0.6
        // leaves 0.5 to fall.
        e->transform().SetPosition(Vec3(0, 0.6f, 0));
        e->AddComponent<RigidBody>();
        e->AddComponent<SphereCollider>()->radius = 0.05f;
        if (withSource) e->AddComponent<AudioSource>()->playOnAwake = false;
        ShellDrop* drop = e->AddComponent<ShellDrop>();
        drop->Sounds = std::move(sounds);
        drop->ParticleHit = Prefab{effect};
        return drop;
    }
};

TEST_F(ShellDropTest, LandingClinksAndLeavesAPuffForThreeSeconds) {
    ShellDrop* drop = Shell(true, {AudioClip{"shell_drop"}}, "ImpactDust");
    Frames(2);
    ASSERT_TRUE(drop->audiosource);
    EXPECT_FALSE(drop->audiosource->isPlaying());
    Entity* puff = nullptr;
    // Gives up after 120 frames, or 2 s, so a shell that never lands fails the assertion below
    // instead of looping forever.
    for (int i = 0; i < 120 && !puff; ++i) {
        Frames(1);
        puff = world->Find("ImpactDust(Clone)");
    }
    ASSERT_TRUE(puff) << "the shell reached the floor";
    EXPECT_TRUE(drop->audiosource->isPlaying());
    // The handle can be tested after the entity is gone, which the raw pointer cannot.
    const Handle<Entity> kept(puff);
    // 175 frames are about 2.92 s and the next 10 make 3.08 s, so the two checks bracket the 3 s
    // limit.
    Frames(175);
    EXPECT_TRUE(kept);
    Frames(10);
    EXPECT_FALSE(kept) << "removed after 3 s";
}

TEST_F(ShellDropTest, SourceFollowsTheTimeScaleAndIsTakenOnlyWithSounds) {
    const struct {
        bool source;
        std::vector<AudioClip> sounds;
        bool taken;
    } rows[] = {{true, {AudioClip{"shell_drop"}}, true}, {true, {}, false}, {false, {AudioClip{"shell_drop"}}, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.source) + " " + std::to_string(r.sounds.size()));
        ShellDrop* drop = Shell(r.source, r.sounds, "");
        world->time().timeScale = 0.5f;
        Frames(2);
        EXPECT_EQ(static_cast<bool>(drop->audiosource), r.taken);
        if (r.taken) {
            EXPECT_FLOAT_EQ(drop->audiosource->pitch, 0.5f);
        }
        world->time().timeScale = 1;
        for (int i = 0; i < 120; ++i) Frames(1);  // lands without a puff or a source: nothing breaks
        // The rows share one world, so each shell is removed before the next is dropped in the
        // same place.
        world->DestroyImmediate(drop->entity());
    }
}

}  // namespace
}  // namespace vx::game
