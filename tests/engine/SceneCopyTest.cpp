/*
 * Checks what Instantiate produces from a template file and from a live entity: names, placement,
 * field values, lifecycle calls and, above all, references. A reference to something inside the
 * copied tree must lead to its counterpart in the copy, and one that leads out of the tree must
 * keep its target. SceneProbe serves as the component under test, with fields of several kinds and
 * a static journal of its lifecycle calls.
 */
#include "support/SceneTestWorld.h"

namespace vx::test {
namespace {

using ::testing::ElementsAre;

class SceneCopyTest : public SceneTest {};

TEST_F(SceneCopyTest, TemplateCopiesAreNamedCloneAndReferToThemselves) {
    Entity* parent = world->CreateEntity("Parent");
    parent->transform().SetPosition(Vec3(10, 0, 0));
    parent->transform().SetEulerAngles(Vec3(0, 90, 0));
    // The parent is moved and turned so that world and local space differ. The position passed in
    // is a world position: the copy must stand at (0, 0, 5) itself, not at that offset from the
    // parent.
    Entity* one = world->Instantiate(Prefab{"Soldier"}, Vec3(0, 0, 5), Math::kIdentity, parent);
    Entity* two = world->Instantiate(Prefab{"Soldier"}, Vec3(1, 2, 3), Math::Euler(0, 45, 0));
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->name, "Soldier(Clone)");
    EXPECT_EQ(one->parent(), parent);
    EXPECT_TRUE(Math::Approximately(one->transform().position(), Vec3(0, 0, 5)));
    EXPECT_TRUE(Math::Approximately(two->transform().position(), Vec3(1, 2, 3)));
    EXPECT_LT(Math::Angle(two->transform().rotation(), Math::Euler(0, 45, 0)), 0.01f);
    Entity* gun = one->FindChild("Gun");
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(one->GetComponent<SceneProbe>()->target.get(), gun);
    EXPECT_EQ(gun->GetComponent<SceneProbe>()->peer.get(), one->GetComponent<SceneProbe>());
    EXPECT_EQ(two->GetComponent<SceneProbe>()->target.get(), two->FindChild("Gun"));

    // A variant: a template that uses another with overrides.
    Entity* officer = world->Instantiate(Prefab{"Officer"});
    ASSERT_NE(officer, nullptr);
    EXPECT_EQ(officer->name, "Officer(Clone)");
    // The bad speed override costs only that field: the hp override still applies and the entity
    // is still created.
    EXPECT_EQ(officer->GetComponent<SceneProbe>()->hp, 120);
    EXPECT_EQ(officer->GetComponent<SceneProbe>()->target.get(), officer->FindChild("Gun"));
    EXPECT_TRUE(Log::Contains(
        "prefabs/Officer.json: entity 'Officer/Gun', component 'SceneProbe', field 'speed': expected a number",
        LogLevel::Error));

    EXPECT_EQ(world->Instantiate(Prefab{"Missing"}), nullptr);
    EXPECT_TRUE(Log::Contains("template 'Missing' not found", LogLevel::Error));
}

TEST_F(SceneCopyTest, CopiesMadeDuringAFrameAreCreatedAtOnceAndStartNextFrame) {
    SceneProbe* spawner = world->CreateEntity("Spawner")->AddComponent<SceneProbe>();
    spawner->label = "spawner";
    spawner->spawn = Prefab{"Soldier"};
    // Lets the spawner get through its own start first, so that clearing the journal leaves only
    // what the copies write.
    Frames(1);
    SceneProbe::journal.clear();
    spawner->Schedule("Spawn", 0);
    Frames(1);
    // Root before child, with create and enable finished for one entity before the next. The later
    // check compares the whole journal again, so neither call may come twice.
    EXPECT_THAT(SceneProbe::journal, ElementsAre("soldier.create", "soldier.enable", "gun.create", "gun.enable"));
    Frames(1);
    EXPECT_THAT(SceneProbe::journal, ElementsAre("soldier.create", "soldier.enable", "gun.create", "gun.enable",
                                                 "soldier.start", "gun.start"));
}

TEST_F(SceneCopyTest, EntityCopiesAreDeepAndRemapReferencesIntoTheCopy) {
    ASSERT_TRUE(scenes->LoadSceneNow("Templated"));
    Entity* alpha = world->FindPath("Alpha");
    SceneProbe* original = alpha->GetComponent<SceneProbe>();
    // Changed on the live component after loading, so the copy has to take the current values and
    // not those of the template.
    original->list = {4, 5};
    original->tint = Color{0.1f, 0.2f, 0.3f, 0.4f};
    original->SetEnabled(false);

    Entity* copy = world->Instantiate(*alpha, Vec3(0, 5, 0), Math::kIdentity);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "Alpha(Clone)");
    EXPECT_EQ(copy->tag, "Enemy");
    Entity* gun = copy->FindChild("Gun");
    ASSERT_NE(gun, nullptr);
    EXPECT_FALSE(copy->FindDescendantPath("Gun/Muzzle")->IsActiveSelf());
    // The muzzle sits 1 along z from the root, so moving the copy's root to (0, 5, 0) must carry
    // it to (0, 5, 1).
    EXPECT_TRUE(Math::Approximately(copy->FindDescendantPath("Gun/Muzzle")->transform().position(), Vec3(0, 5, 1)));

    SceneProbe* p = copy->GetComponent<SceneProbe>();
    EXPECT_NE(p, original);
    EXPECT_EQ(p->hp, 50);
    EXPECT_EQ(p->list, (std::vector<int>{4, 5}));
    EXPECT_EQ(p->tint, original->tint);
    EXPECT_FALSE(p->enabled());
    EXPECT_EQ(p->target.get(), gun);
    // A reference inside a nested struct has to be remapped just like a direct field.
    EXPECT_EQ(p->stats.owner.get(), copy);
    EXPECT_EQ(gun->GetComponent<SceneProbe>()->peer.get(), p);
    EXPECT_EQ(gun->GetComponent<SceneProbe>()->label, "alpha-gun");

    // References leaving the copied tree keep their target.
    Entity* watcherCopy = world->Instantiate(*world->FindPath("Watcher"));
    SceneProbe* w = watcherCopy->GetComponent<SceneProbe>();
    EXPECT_EQ(w->target.get(), world->FindPath("Alpha/Gun"));
    EXPECT_EQ(w->peer.get(), Probe("Bravo"));

    // Equal values would also result from shared state; a write to the original shows that the
    // copy has its own.
    original->hp = 1;
    EXPECT_EQ(p->hp, 50);
}

}  // namespace
}  // namespace vx::test
