// Which light-and-air settings the front end uses.
#include "engine/Entity.h"
#include "engine/render/RenderSettings.h"
#include "support/TestWorld.h"

namespace vx::test {
namespace {

class RenderSettingsTest : public WorldTest {};

TEST_F(RenderSettingsTest, FirstEnabledActiveSettingsWin) {
    EXPECT_EQ(RenderSettings::Current(*world), nullptr);
    Entity* a = world->CreateEntity("A");
    auto* first = a->AddComponent<RenderSettings>();
    auto* second = world->CreateEntity("B")->AddComponent<RenderSettings>();
    EXPECT_EQ(RenderSettings::Current(*world), first);

    first->enabled = false;
    EXPECT_EQ(RenderSettings::Current(*world), second);
    first->enabled = true;
    // Current takes the first usable entry of a list that follows activation, not creation.
    // Switching A off takes first out of the running, and switching it on again puts it behind
    // second, so second still wins although A was created earlier.
    a->SetActive(false);
    EXPECT_EQ(RenderSettings::Current(*world), second);
    a->SetActive(true);  // back at the end of the list
    EXPECT_EQ(RenderSettings::Current(*world), second);

    // Destroying B uncovers first, which shows that A did rejoin the list.
    world->DestroyImmediate(second->entity());
    EXPECT_EQ(RenderSettings::Current(*world), first);
    world->DestroyImmediate(a);
    EXPECT_EQ(RenderSettings::Current(*world), nullptr);
}

}  // namespace
}  // namespace vx::test
