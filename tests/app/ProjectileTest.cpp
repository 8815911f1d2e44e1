// What the bot reads of a gun's round: the speed its launch gives it and whether it falls, from
// the round's template; a template it cannot use is logged and taken as arriving at once.
#include <gtest/gtest.h>

#include "app/autoplay/Projectile.h"
#include "engine/Paths.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneFiles.h"
#include "support/SceneTestWorld.h"

namespace vx::test {
namespace {

class ProjectileTest : public WorldTest {
protected:
    ProjectileTest() : installed_(Paths::InstalledDataPath()) {}
    ~ProjectileTest() override {
        world.reset();
        Paths::SetInstalledDataPath(installed_);
        SceneFiles::ClearTemplateCache();
    }
    void UseData(const std::string& folder) {
        Paths::SetInstalledDataPath(folder);
        SceneFiles::ClearTemplateCache();
    }

    TempDir temp;

private:
    std::string installed_;
};

// The game's own rounds, launched: after the physics step that takes the launch, each flies at
// the speed the bot reads, and falls if the bot expects it to.
TEST_F(ProjectileTest, TheShippedRoundsFlyAtTheSpeedTheBotReads) {
    UseData(VEXHOLD_DATA_DIR);
    for (const char* name : {"Bullet", "AS_Granade"}) {
        SCOPED_TRACE(name);
        const app::Projectile read = app::Projectile::Of(*world, Prefab{name});
        ASSERT_GT(read.speed, 0);
        // High over an empty world, facing +z.
        Entity* round = world->Instantiate(Prefab{name}, Vec3(0, 500, 0), Quat(1, 0, 0, 0));
        ASSERT_TRUE(round);
        const RigidBody* body = round->GetComponent<RigidBody>();
        ASSERT_TRUE(body);
        const float fps = 1.0f / world->time().fixedDeltaTime;  // one physics step a frame
        for (int i = 0; i < 4 && body->velocity().z == 0; ++i) Frames(1, fps);
        EXPECT_NEAR(body->velocity().z, read.speed, 1e-3f * read.speed);
        EXPECT_EQ(read.falls, body->velocity().y < 0) << body->velocity().y;
        world->DestroyImmediate(round);
    }
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(ProjectileTest, ARoundTheBotCannotUseIsLoggedAndArrivesAtOnce) {
    struct Case {
        const char* name;
        const char* json;  // the template file; null: no file
        float forceTimesStep;  // the speed wanted, over the physics step: 0 for none
        bool falls;
        const char* error;  // part of the logged error; null: none
    };
    const float step = world->time().fixedDeltaTime;
    const Case cases[] = {
        {"Heavy", R"({"name": "Heavy", "components": [{"RigidBody": {"mass": 4, "useGravity": true}},
                      {"AS_Bullet": {"ForceShoot": 800}}]})",
         800.0f / 4, true, nullptr},
        {"Weightless", R"({"name": "Weightless", "components": [{"RigidBody": {"mass": 0, "useGravity": false}},
                           {"AS_Bullet": {"ForceShoot": 90}}]})",
         90, false, nullptr},  // the physics weighs a body without a mass as 1
        {"Missing", nullptr, 0, false, "the round 'Missing' cannot be read"},
        {"NoBody", R"({"name": "NoBody", "components": [{"AS_Bullet": {"ForceShoot": 800}}]})", 0, false,
         "the round 'NoBody' has no RigidBody"},
        {"NoLaunch", R"({"name": "NoLaunch", "components": [{"RigidBody": {"mass": 1}}]})", 0, false,
         "the round 'NoLaunch' has no AS_Bullet"},
    };
    for (const Case& c : cases)
        if (c.json) temp.Write("prefabs/" + std::string(c.name) + ".json", c.json);
    UseData(temp.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::ClearLines();
        const app::Projectile read = app::Projectile::Of(*world, Prefab{c.name});
        EXPECT_NEAR(read.speed, c.forceTimesStep * step, 1e-4f);
        EXPECT_EQ(read.falls, c.falls);
        if (c.error) EXPECT_TRUE(Log::Contains(c.error, LogLevel::Error)) << ::testing::PrintToString(Errors());
        else EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
    }
}

}  // namespace
}  // namespace vx::test
