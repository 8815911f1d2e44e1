/*
 * Checks the bar shown for an enemy: its inset is scaled when it is attached, it follows its
 * target through the camera tagged HealthCamera, and its texture is enabled only while that camera
 * sees the target. The tests build small scenes, run frames where the behaviour needs them, and
 * read back the bar's inset, transform or texture. Table cases that place cameras or walls clear
 * the scene first, so leftovers cannot decide the next case. The last test covers objects that
 * remove themselves after a set time.
 */
#include <cmath>
#include <functional>

#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/GUITexture.h"
#include "game/damage/DestroyObjectInTime.h"
#include "game/damage/EnemyHealth.h"
#include "game/damage/HealthBarCamera.h"
#include "game/damage/Hit_Body.h"
#include "game/damage/Hit_Head.h"
#include "support/TestWorld.h"

namespace vx::game::test {
namespace {

class EnemyHealthTest : public vx::test::WorldTest {
protected:
    // A bar authored at `inset`, made on a screen of the given size.
    Entity* AddBar(const Rect& inset, Entity* target = nullptr) {
        // The bar is filled in while detached because attaching it runs its set-up. The inset is
        // scaled there, without a frame being run, so the screen size, authored inset and target
        // must all be in place before.
        auto bar = world->NewDetachedEntity("Bar");
        bar->AddComponent<GUITexture>()->pixelInset = inset;
        bar->AddComponent<EnemyHealth>()->target = target;
        return world->Attach(std::move(bar));
    }
    static Rect InsetOf(const Entity* bar) { return bar->GetComponent<GUITexture>()->pixelInset; }
    Camera* AddHealthCamera() {
        Entity* e = world->CreateEntity("HealthCam");
        e->tag = "HealthCamera";
        return e->AddComponent<Camera>();
    }
};

struct ScreenCase {
    int width, height;
    Rect authored, expected;
};

// The reference screen is 1280 by 800; x and width scale by the width ratio, y and height by the
// height ratio. At 1920 by 1080 these are 1.5 and 1.35, so 100 becomes 150, 700 becomes 945, 64
// becomes 96 and 8 becomes 10.8. Zero values stay zero.
TEST_F(EnemyHealthTest, TheBarIsScaledFromTheReferenceScreenToTheRealOne) {
    const ScreenCase cases[] = {
        {1920, 1080, {100, 700, 64, 8}, {150, 945, 96, 10.8f}},
        {1280, 800, {100, 700, 64, 8}, {100, 700, 64, 8}},
        {640, 400, {100, 700, 64, 8}, {50, 350, 32, 4}},
        {1920, 1080, {0, 700, 64, 0}, {0, 945, 96, 0}},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        world->GetSystem<Input>().SetScreenSize(c.width, c.height);
        const Rect got = InsetOf(AddBar(c.authored));
        EXPECT_NEAR(got.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(got.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(got.width, c.expected.width, 1e-3f);
        EXPECT_NEAR(got.height, c.expected.height, 1e-3f);
    }
}

TEST_F(EnemyHealthTest, TheBarFollowsItsTargetThroughTheHealthCameraAndStaysWhenTheTargetIsGone) {
    Camera* camera = AddHealthCamera();
    Entity* main = world->CreateEntity("Main");
    main->tag = "MainCamera";
    main->AddComponent<Camera>();
    main->transform().SetPosition(Vec3(50, 0, 0));  // a different view: not the one the bar uses
    Entity* target = world->CreateEntity("Soldier");
    target->transform().SetPosition(Vec3(0, 0, 10));
    Entity* bar = AddBar({0, 0, 64, 8}, target);
    Frames(1);
    auto* health = bar->GetComponent<EnemyHealth>();
    // Viewport coordinates run from 0 to 1 across the view with the depth in z, so a target
    // straight ahead at distance 10 lands on (0.5, 0.5, 10).
    EXPECT_TRUE(Math::Approximately(health->wantedPos, Vec3(0.5f, 0.5f, 10)));
    EXPECT_TRUE(Math::Approximately(bar->transform().position(), Vec3(0.5f, 0.5f, 10)));

    target->transform().SetPosition(Vec3(3, 2, 10));
    Frames(1);
    const Vec3 expected = camera->WorldToViewportPoint(Vec3(3, 2, 10));
    // Makes sure the new point lies to the right of the middle; otherwise a bar that never moved
    // could pass the next check.
    EXPECT_GT(expected.x, 0.5f);
    EXPECT_TRUE(Math::Approximately(bar->transform().position(), expected));

    world->Destroy(target);
    // One frame passes with the target gone and the camera still in place, then the camera moves.
    // A bar that kept projecting the target's last world position would shift now, so staying put
    // shows that the following has stopped.
    Frames(1);
    camera->entity()->transform().SetPosition(Vec3(-5, 0, 0));
    Frames(3);
    EXPECT_TRUE(Math::Approximately(bar->transform().position(), expected));
    EXPECT_TRUE(Math::Approximately(health->wantedPos, expected));
}

TEST_F(EnemyHealthTest, WithoutAHealthCameraTheBarStaysAndSaysSoOnce) {
    Entity* target = world->CreateEntity("Soldier");
    target->transform().SetPosition(Vec3(0, 0, 10));
    Entity* bar = AddBar({0, 0, 64, 8}, target);
    bar->transform().SetPosition(Vec3(0.2f, 0.3f, 0));
    Frames(5);
    EXPECT_EQ(bar->transform().position(), Vec3(0.2f, 0.3f, 0));
    EXPECT_EQ(Log::Count("no camera tagged \"HealthCamera\""), 1u);
}

// The bars share one look-up of the health camera a frame; it must still follow the camera
// when the tagged entity changes between frames.
struct CameraSwapCase {
    const char* name;
    void (*swap)(World& world, Entity* first);
};

TEST_F(EnemyHealthTest, TheBarsFollowWhicheverCameraIsTaggedNow) {
    const CameraSwapCase cases[] = {
        {"destroyed", [](World& w, Entity* first) { w.Destroy(first); }},
        {"retagged", [](World&, Entity* first) { first->tag = "Untagged"; }},
        {"deactivated", [](World&, Entity* first) { first->SetActive(false); }},
    };
    for (const CameraSwapCase& c : cases) {
        SCOPED_TRACE(c.name);
        world->ClearScene();
        Entity* target = world->CreateEntity("Soldier");
        target->transform().SetPosition(Vec3(3, 2, 10));
        Entity* bars[] = {AddBar({0, 0, 64, 8}, target), AddBar({0, 0, 64, 8}, target)};
        Frames(1);  // no camera yet: the bars stay
        for (Entity* bar : bars) EXPECT_EQ(bar->transform().position(), Vec3(0));

        // The camera is added after a frame in which the look-up found nothing, so a remembered
        // miss must not keep the bars from finding it in the next frame.
        Camera* first = AddHealthCamera();
        Frames(1);
        const Vec3 throughFirst = first->WorldToViewportPoint(Vec3(3, 2, 10));
        for (Entity* bar : bars) EXPECT_TRUE(Math::Approximately(bar->transform().position(), throughFirst));

        Camera* second = AddHealthCamera();
        // From 5 units to the left the same target appears further to the right, so a bar's
        // position tells which camera it used.
        second->entity()->transform().SetPosition(Vec3(-5, 0, 0));
        const Vec3 throughSecond = second->WorldToViewportPoint(Vec3(3, 2, 10));
        ASSERT_FALSE(Math::Approximately(throughFirst, throughSecond));
        Frames(1);  // the first tagged one still wins
        for (Entity* bar : bars) EXPECT_TRUE(Math::Approximately(bar->transform().position(), throughFirst));

        c.swap(*world, first->entity());
        Frames(2);
        for (Entity* bar : bars) EXPECT_TRUE(Math::Approximately(bar->transform().position(), throughSecond));
    }
}

// The shared look-up is kept from frame to frame; switches of objects in the hierarchy must still
// bring it to a tagged camera coming on ahead of the one in use (here under a switched holder,
// first in the scene), and back when that one goes off with its holder, while switches of other
// objects leave the bars where they follow.
TEST_F(EnemyHealthTest, TheBarsFollowTaggedCamerasSwitchedOnAndOffWithTheirParents) {
    Entity* holder = world->CreateEntity("Holder");
    Entity* ahead = world->CreateEntity("HealthCamAhead", holder);
    ahead->tag = "HealthCamera";
    Camera* early = ahead->AddComponent<Camera>();
    ahead->transform().SetPosition(Vec3(-5, 0, 0));
    // Only the holder is switched off. The camera below keeps its own switch and tag, so the
    // look-up has to take the parents' state into account to pass it over.
    holder->SetActive(false);
    Camera* usual = AddHealthCamera();
    Entity* other = world->CreateEntity("Magazine");
    Entity* target = world->CreateEntity("Soldier");
    target->transform().SetPosition(Vec3(3, 2, 10));
    Entity* bar = AddBar({0, 0, 64, 8}, target);
    const Vec3 throughUsual = usual->WorldToViewportPoint(Vec3(3, 2, 10));
    const Vec3 throughEarly = early->WorldToViewportPoint(Vec3(3, 2, 10));
    ASSERT_FALSE(Math::Approximately(throughUsual, throughEarly));
    const auto follows = [&](const Vec3& expected, const char* when) {
        Frames(1);
        EXPECT_TRUE(Math::Approximately(bar->transform().position(), expected)) << when;
    };
    follows(throughUsual, "the one ahead is off");
    other->SetActive(false);
    follows(throughUsual, "another object switched off");
    holder->SetActive(true);
    follows(throughEarly, "the one ahead came on with its holder");
    other->SetActive(true);
    follows(throughEarly, "another object switched on");
    holder->SetActive(false);
    follows(throughUsual, "the one ahead went off with its holder");
}

// What stands between the health camera (at the origin, looking along +z) and a soldier's head
// 10 units ahead decides whether the soldier's bar shows.
struct SightCase {
    const char* name;
    std::function<void(World&, Entity* soldier)> place;
    bool shown;
};

// Puts a box 4 wide, 4 high and 0.5 deep around the given point. Centred on (0, 1, 5) it spans y
// from -1 to 3, and the line from the camera to a head at (0, 1.7, 10) crosses z = 5 at y = 0.85,
// well inside it.
Entity* Wall(World& world, const std::string& name, const Vec3& at) {
    Entity* wall = world.CreateEntity(name);
    wall->transform().SetPosition(at);
    wall->AddComponent<BoxCollider>()->size = Vec3(4, 4, 0.5f);
    return wall;
}

// Sight is judged from the camera to the bar's target, here the head. Solid boxes of others on
// that line hide the bar; triggers, layer 2, things tagged Player and the soldier's own parts do
// not. A target behind the camera counts as unseen even with nothing in the way.
TEST_F(EnemyHealthTest, TheBarShowsOnlyWhereTheHealthCameraSeesItsEnemy) {
    const SightCase cases[] = {
        {"clear view", [](World&, Entity*) {}, true},
        {"a building between", [](World& w, Entity*) { Wall(w, "Building", Vec3(0, 1, 5)); }, false},
        {"a building beyond the enemy", [](World& w, Entity*) { Wall(w, "Building", Vec3(0, 1, 14)); }, true},
        {"a trigger volume between",
         [](World& w, Entity*) { Wall(w, "Zone", Vec3(0, 1, 5))->GetComponent<BoxCollider>()->isTrigger = true; },
         true},
        {"a trigger volume and a building behind it",
         [](World& w, Entity*) {
             // The trigger is the nearer of the two, so a look that ended at the first thing it
             // met would take the view for clear.
             Wall(w, "Zone", Vec3(0, 1, 3))->GetComponent<BoxCollider>()->isTrigger = true;
             Wall(w, "Building", Vec3(0, 1, 5));
         },
         false},
        {"something on the layer rays pass", [](World& w, Entity*) { Wall(w, "Corpse", Vec3(0, 1, 5))->layer = 2; }, true},
        {"the player's own rig", [](World& w, Entity*) { Wall(w, "Cockpit", Vec3(0, 1, 5))->tag = "Player"; }, true},
        {"the enemy's own raised arm",
         [](World& w, Entity* soldier) {
             // The arm ends up at (0, 1.6, 9.4), where the line of sight passes at about y = 1.6.
             // The line does meet its box, which is let through because it belongs to the target's
             // own soldier.
             Entity* arm = w.CreateEntity("Arm", soldier);
             arm->transform().SetLocalPosition(Vec3(0, 1.6f, -0.6f));
             arm->AddComponent<BoxCollider>()->size = Vec3(0.4f);
             arm->AddComponent<Hit_Body>()->RootObject = soldier;
         },
         true},
        {"another soldier in front",
         [](World& w, Entity*) {
             // The body's centre lies on the line of sight. It carries the same kind of receiver
             // as the arm above, but its RootObject is a different soldier, so it hides the bar.
             Entity* other = w.CreateEntity("Other");
             Entity* body = w.CreateEntity("Body", other);
             body->transform().SetPosition(Vec3(0, 0.85f, 5));
             body->AddComponent<BoxCollider>()->size = Vec3(1, 2, 0.5f);
             body->AddComponent<Hit_Body>()->RootObject = other;
         },
         false},
        {"the enemy behind the camera",
         [](World&, Entity* soldier) { soldier->transform().SetPosition(Vec3(0, 0, -10)); }, false},
    };
    for (const SightCase& c : cases) {
        SCOPED_TRACE(c.name);
        world->ClearScene();
        world->GetSystem<PhysicsWorld>();
        AddHealthCamera();
        Entity* soldier = world->CreateEntity("Soldier");
        soldier->transform().SetPosition(Vec3(0, 0, 10));
        Entity* head = world->CreateEntity("Head", soldier);
        head->transform().SetLocalPosition(Vec3(0, 1.7f, 0));
        head->AddComponent<SphereCollider>()->radius = 0.2f;  // the head's own surface hides nothing
        head->AddComponent<Hit_Head>()->RootObject = soldier;
        // The case is set up after the head exists, so moving the soldier carries the target
        // along, and before the bar is made, so its first look sees the finished arrangement.
        c.place(*world, soldier);
        Entity* bar = AddBar({0, 0, 64, 8}, head);
        Frames(1);
        EXPECT_EQ(bar->GetComponent<GUITexture>()->enabled, c.shown);
    }
}

// The bar hides itself by switching off its texture and may undo only that. It has to tell its own
// hiding from a texture disabled by other code, although both show as the same flag.
TEST_F(EnemyHealthTest, TheBarComesBackWhenTheViewClearsButNotOneSwitchedOffElsewhere) {
    world->GetSystem<PhysicsWorld>();
    AddHealthCamera();
    Entity* head = world->CreateEntity("Head");
    head->transform().SetPosition(Vec3(0, 1.7f, 10));
    Entity* bar = AddBar({0, 0, 64, 8}, head);
    auto* texture = bar->GetComponent<GUITexture>();
    Entity* building = Wall(*world, "Building", Vec3(0, 1, 5));
    Frames(1);
    EXPECT_FALSE(texture->enabled);

    building->transform().SetPosition(Vec3(20, 1, 5));  // the helicopter flew round it
    Frames(1);
    EXPECT_TRUE(texture->enabled);

    texture->enabled = false;  // hidden by something else: the view does not bring it back
    Frames(2);
    EXPECT_FALSE(texture->enabled);
}

// A bar's view is looked at again at once when the camera or the enemy has moved, or what hid the
// enemy has moved; a building that comes between while nothing moves hides the bar within a
// fraction of a second.
TEST_F(EnemyHealthTest, TheViewIsLookedAtAgainWhenSomethingMovesAndAFewTimesASecond) {
    struct ViewCase {
        const char* name;
        bool buildingBetween;  // at the start
        std::function<void(Entity* camera, Entity* head, Entity* building)> change;
        // The two differ only where a building appears while nothing moves: the next frame still
        // shows the result of the last look, and a later periodic look hides the bar.
        bool shownNextFrame, shownLater;
    };
    // Twice the distance that counts as a move, so a shift by this much asks for a new look at
    // once.
    const float step = 2 * HealthBarCamera::kLookMove;
    const ViewCase cases[] = {
        {"a building comes between", false, [](Entity*, Entity*, Entity* b) { b->SetActive(true); }, true, false},
        {"a building comes between and the camera moves", false,
         [step](Entity* camera, Entity*, Entity* b) {
             b->SetActive(true);
             camera->transform().SetPosition(Vec3(step, 0, 0));
         },
         false, false},
        {"a building comes between and the enemy moves", false,
         [step](Entity*, Entity* head, Entity* b) {
             b->SetActive(true);
             head->transform().SetPosition(Vec3(step, 1.7f, 10));
         },
         false, false},
        {"the enemy moves a little, all in view", false,
         [](Entity*, Entity* head, Entity*) { head->transform().SetPosition(Vec3(0.02f, 1.7f, 10)); }, true, true},
        {"the building between is switched off", true, [](Entity*, Entity*, Entity* b) { b->SetActive(false); },
         true, true},
        {"the building between moves off", true,
         [](Entity*, Entity*, Entity* b) { b->transform().SetPosition(Vec3(20, 1, 5)); }, true, true},
        {"the enemy moves a little behind the building", true,
         [](Entity*, Entity* head, Entity*) { head->transform().SetPosition(Vec3(0.02f, 1.7f, 10)); }, false, false},
    };
    // Frames that cover one whole period of the looks at 60 frames a second, rounded up, plus one
    // to spare. A period of 0.25, for example, would give 15 + 1 = 16.
    const int quarterSecond = static_cast<int>(std::ceil(HealthBarCamera::kLookSeconds * 60)) + 1;
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(c.name);
        world->ClearScene();
        world->GetSystem<PhysicsWorld>();
        Entity* camera = AddHealthCamera()->entity();
        Entity* head = world->CreateEntity("Head");
        head->transform().SetPosition(Vec3(0, 1.7f, 10));
        auto* texture = AddBar({0, 0, 64, 8}, head)->GetComponent<GUITexture>();
        Entity* building = Wall(*world, "Building", Vec3(0, 1, 5));
        building->SetActive(c.buildingBetween);
        // The first look early in a period of the periodic looks, so that the next frame is in it too.
        const auto period = [&] { return std::floor(Now() / HealthBarCamera::kLookSeconds); };
        // The period number at entry is kept in now, and frames run until the number changes, so
        // the loop stops on the first frame of a new period. It runs at least one frame, which
        // also gives the bar its first look.
        for (const double now = period(); period() == now;) Frames(1);
        ASSERT_EQ(texture->enabled, !c.buildingBetween);
        c.change(camera, head, building);
        Frames(1);
        EXPECT_EQ(texture->enabled, c.shownNextFrame);
        Frames(quarterSecond);
        EXPECT_EQ(texture->enabled, c.shownLater);
    }
}

// At 60 frames a second, 0.5 s is 30 frames: the object must be there after 29 and gone after 31.
// The frame exactly on the limit is left unchecked, so rounding of the summed time cannot decide
// the result.
TEST_F(EnemyHealthTest, ShortLivedObjectsGoAfterTheirTime) {
    for (float time : {0.5f, 2.0f}) {
        SCOPED_TRACE(time);
        auto e = world->NewDetachedEntity("Debris");
        e->AddComponent<DestroyObjectInTime>()->time = time;
        Handle<Entity> debris(world->Attach(std::move(e)));
        const int frames = static_cast<int>(time * 60);
        Frames(frames - 1);
        EXPECT_TRUE(debris);
        Frames(2);
        EXPECT_FALSE(debris);
    }
}

}  // namespace
}  // namespace vx::game::test
