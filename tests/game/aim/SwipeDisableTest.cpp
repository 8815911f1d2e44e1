#include "game/aim/AimTest.h"
#include "game/aim/swipedisable.h"
#include "support/SceneTestWorld.h"

namespace vx::test {
namespace {

TEST_F(AimTest, SwipeHintHidesItselfAfterItsDelay) {
    Entity* hint = world->CreateEntity("SwipeHint");
    hint->AddComponent<game::swipedisable>()->val = 2;
    Frames(1);
    Frames(119);  // start was in the first frame: two seconds after it is frame 121
    EXPECT_TRUE(hint->IsActiveSelf());
    Frames(1);
    EXPECT_FALSE(hint->IsActiveSelf());
    EXPECT_EQ(Log::Count("making false"), 1u);  // outside the first tutorial: once
}

TEST_F(SceneTest, SwipeHintInTheFirstTutorialHandsOverToTheLevel) {
    const std::string scene = temp.Write("TutorialHelp1.json", R"({"entities": [
        {"name": "SwipeHint", "components": [{"swipedisable": {"val": 1}}]}]})");
    ASSERT_TRUE(scenes->LoadSceneNow(scene));
    Entity* hint = world->Find("SwipeHint");
    ASSERT_NE(hint, nullptr);
    Frames(62);
    EXPECT_FALSE(hint->IsActiveSelf());
    EXPECT_EQ(Log::Count("making false"), 2u);
}

}  // namespace
}  // namespace vx::test
