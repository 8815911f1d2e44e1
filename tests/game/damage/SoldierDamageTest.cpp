/*
 * Exercises what hits do to a soldier: points lost, the bar shrinking, the hurt reaction, death,
 * the corpse and the counts of kills and rewards. Body hits take points, and points at or below
 * zero lead to death in the next frame, while a head shot kills within the hit itself. The
 * receivers take on the gun's damage and the bar step only some time after creation, so tests
 * either wait with PastSetUp or set the damage by hand and shoot early.
 */
#include <gmock/gmock.h>

#include "game/damage/DamageTest.h"
#include "game/menus/LevelSelection.h"

namespace vx::game::test {
namespace {

class SoldierDamageTest : public DamageTest {
protected:
    bool Alive(const DamageScene::Soldier& s) const { return s.root->IsActiveSelf(); }
};

struct GunKill {
    int gun;
    int hitsToKill;
};

// Gun 1 takes 2 points a hit, so 10 points last 5 hits. Guns 2 to 4 need 4 hits, which means 3
// points each: 10, 7, 4, 1, -2. Their last hit takes more than is left, so the bar is cleared to
// an empty rectangle; for the others a width of about zero is enough.
TEST_F(SoldierDamageTest, BodyHitsOfEachGunKillATenPointSoldierInItsNumberOfHits) {
    const GunKill cases[] = {{0, 10}, {1, 5}, {2, 4}, {3, 4}, {4, 4}, {6, 2}, {7, 2}, {8, 2}};
    for (const GunKill& c : cases) {
        SCOPED_TRACE("gun " + std::to_string(c.gun));
        Types::ResetStatics();
        scene.SelectGun(c.gun);
        DamageScene::Soldier s = scene.AddSoldier("Soldier" + std::to_string(c.gun));
        PastSetUp();
        ASSERT_EQ(s.damage->hp, 10);
        for (int i = 1; i < c.hitsToKill; ++i) {
            Shoot(*s.body);
            Frames(1);
        }
        EXPECT_TRUE(Alive(s));
        EXPECT_GT(s.bar->pixelInset.width, 0.0f);
        EXPECT_EQ(GameManager::enemiesKilled, 0);
        Shoot(*s.body);
        // The bar is empty with the killing hit, put away when it would go below zero.
        EXPECT_LT(s.bar->pixelInset.width, 1e-4f);
        if (c.gun >= 2 && c.gun <= 4) {
            EXPECT_EQ(s.bar->pixelInset, Rect{});
        }
        Frames(1);
        EXPECT_FALSE(Alive(s));
        EXPECT_EQ(GameManager::enemiesKilled, 1);
        EXPECT_EQ(GameManager::levelReward, 100);
    }
    EXPECT_EQ(Log::Count("current gun case 2"), 1u);
}

// The gun's damage and the bar step arrive separately. After 1 frame the configured 4 applies, 10
// - 4 = 6. After 24 frames gun 1's damage of 2 does, 6 - 2 = 4, with the bar still at 64. After 31
// frames, past half a second, a hit leaves 2 points and a bar of 64 - 12.8 = 51.2.
TEST_F(SoldierDamageTest, AHitBeforeTheSetUpUsesTheConfiguredDamageAndLeavesTheBar) {
    scene.SelectGun(1);
    DamageScene::Soldier s = scene.AddSoldier("Soldier");
    s.body->healthDecreaseFactor = 4;
    Frames(1);
    Shoot(*s.body);
    EXPECT_EQ(s.damage->hp, 6);
    EXPECT_EQ(s.bar->pixelInset, (Rect{10, 20, 64, 8}));
    Frames(23);  // 0.4 s: the gun's damage is in, the bar step not yet
    Shoot(*s.body);
    EXPECT_EQ(s.damage->hp, 4);
    EXPECT_EQ(s.bar->pixelInset.width, 64.0f);
    Frames(7);
    Shoot(*s.body);
    EXPECT_EQ(s.damage->hp, 2);
    EXPECT_FLOAT_EQ(s.bar->pixelInset.width, 64.0f - 64.0f / 5);
    EXPECT_EQ(s.bar->pixelInset.x, 10.0f);
    EXPECT_EQ(s.bar->pixelInset.height, 8.0f);
}

TEST_F(SoldierDamageTest, AHeadShotKillsAtAnyHitPointsWithTheFirstCorpseAndCountsOnce) {
    for (int hp : {10, 1, 0, -3}) {
        SCOPED_TRACE("hp " + std::to_string(hp));
        Types::ResetStatics();
        DamageScene::Soldier s = scene.AddSoldier("Soldier", {"Corpse", "Corpse2"});
        Frames(1);
        s.damage->hp = hp;
        // Corpses of earlier rounds are still in the scene, since resetting the statics removes no
        // entities, so only the difference is checked.
        const int corpsesBefore = scene.CountNamed("Corpse(Clone)");
        Shoot(*s.head, Vec3(1, 2, 3));
        EXPECT_FALSE(Alive(s));
        EXPECT_EQ(scene.CountNamed("Corpse(Clone)"), corpsesBefore + 1);
        EXPECT_EQ(s.bar->pixelInset, Rect{});
        // With hp at 0 or -3 the check for spent points could ask for a second death in these
        // frames; the counts show that the soldier dies once. The reward of 250 is 100 for the
        // kill and 150 for the head shot.
        Frames(5);
        EXPECT_EQ(GameManager::enemiesKilled, 1);
        EXPECT_EQ(GameManager::EnemyCount, 1);
        EXPECT_EQ(GameManager::headShot, 1);
        EXPECT_EQ(GameManager::levelReward, 250);
    }
    EXPECT_EQ(Log::Count("die here"), 4u);
    EXPECT_EQ(scene.CountNamed("Skull(Clone)"), 4);
    EXPECT_EQ(scene.CountNamed("Corpse2(Clone)"), 0);
}

// Dying depends on having a corpse to make. Without one the head shot still pays its 150, but the
// 100 for a kill is missing, and with hp at 0 the soldier stays.
TEST_F(SoldierDamageTest, ASoldierWithoutCorpsesTakesTheHeadShotButNeverDies) {
    DamageScene::Soldier s = scene.AddSoldier("Soldier", {});
    Frames(1);
    Shoot(*s.head);
    EXPECT_EQ(s.bar->pixelInset, Rect{});
    EXPECT_EQ(GameManager::headShot, 1);
    EXPECT_EQ(GameManager::levelReward, 150);
    s.damage->hp = 0;
    Frames(10);
    EXPECT_TRUE(Alive(s));
    EXPECT_EQ(GameManager::enemiesKilled, 0);
    EXPECT_EQ(GameManager::EnemyCount, 0);
    EXPECT_EQ(Log::Count("has no corpse variants"), 1u);
    // Asking for a variant that does not exist does nothing either.
    s.damage->deadbody.push_back(Prefab{"Corpse"});
    // The list now has one entry, so 0 is its only valid index.
    for (int suffix : {-1, 1, 5}) s.damage->Dead(suffix);
    EXPECT_TRUE(Alive(s));
    EXPECT_EQ(GameManager::enemiesKilled, 0);
}

TEST_F(SoldierDamageTest, HitPointsAtOrBelowZeroKillOnTheNextFrame) {
    for (int hp : {0, -3}) {
        SCOPED_TRACE("hp " + std::to_string(hp));
        Types::ResetStatics();
        DamageScene::Soldier s = scene.AddSoldier("Soldier", {"Corpse", "Corpse2"});
        Frames(1);
        s.damage->hp = hp;
        EXPECT_TRUE(Alive(s));
        Frames(1);
        EXPECT_FALSE(Alive(s));
        EXPECT_EQ(GameManager::enemiesKilled, 1);
        EXPECT_EQ(GameManager::levelReward, 100);
    }
    // Either variant is accepted after a death by lost points, so the two names are counted
    // together.
    EXPECT_EQ(scene.CountNamed("Corpse(Clone)") + scene.CountNamed("Corpse2(Clone)"), 2);
    // One point left is still alive.
    DamageScene::Soldier s = scene.AddSoldier("Soldier", {"Corpse"});
    Frames(1);
    s.damage->hp = 1;
    Frames(3);
    EXPECT_TRUE(Alive(s));
}

TEST_F(SoldierDamageTest, EveryCreatedSoldierStartsWithTenPoints) {
    auto root = world->NewDetachedEntity("Soldier");
    auto* damage = root->AddComponent<DamageManager>();
    EXPECT_EQ(damage->hp, 100);
    damage->hp = 55;  // as a scene would set it
    // Attaching runs the set-up, which replaces the 55 written above with 10.
    world->Attach(std::move(root));
    EXPECT_EQ(damage->hp, 10);
}

// The soldier, its hips and its spine are each moved and turned, so the corpse matches in world
// space only if every level of the pose is copied. It is looked up below the area, so it must also
// get the soldier's parent.
TEST_F(SoldierDamageTest, TheCorpseTakesTheLivingPoseBoneByBone) {
    Entity* area = world->CreateEntity("Area");
    area->transform().SetPosition(Vec3(100, 0, 0));
    DamageScene::Soldier s = scene.AddSoldier("Soldier", {"Corpse"}, area);
    s.root->transform().SetLocalPosition(Vec3(5, 0, 3));
    s.root->transform().SetLocalEulerAngles(Vec3(0, 90, 0));
    Entity* hips = s.root->FindChild("Hips");
    hips->transform().SetLocalPosition(Vec3(0, 2, 0));
    hips->transform().SetLocalEulerAngles(Vec3(30, 0, 0));
    Entity* spine = hips->FindChild("Spine");
    spine->transform().SetLocalPosition(Vec3(1, 0, 0));
    spine->transform().SetLocalEulerAngles(Vec3(0, 0, 45));
    Frames(1);
    s.damage->Dead(0);

    Entity* corpse = area->FindChild("Corpse(Clone)");
    ASSERT_NE(corpse, nullptr);
    auto samePlace = [](const Entity* a, const Entity* b) {
        return glm::distance(a->transform().position(), b->transform().position()) < 1e-4f &&
               Math::Angle(a->transform().rotation(), b->transform().rotation()) < 0.01f;
    };
    EXPECT_TRUE(samePlace(corpse, s.root));
    Entity* corpseHips = corpse->FindChild("Hips");
    EXPECT_TRUE(samePlace(corpseHips, hips));
    EXPECT_TRUE(samePlace(corpseHips->FindChild("Spine"), spine));
    // No namesake in the soldier: the template's own pose, below the posed hips.
    Entity* extra = corpseHips->FindChild("Extra");
    EXPECT_TRUE(Math::Approximately(extra->transform().localPosition(), Vec3(7, 7, 7)));
    // The soldier does have a Spine, but under Hips and not under Extra. This one must keep its
    // own position, so a bone's place in the hierarchy matters and not its name alone.
    EXPECT_TRUE(Math::Approximately(extra->FindChild("Spine")->transform().localPosition(), Vec3(0, 3, 0)));
}

// Counted from the frame of death at 60 frames a second, the soldier is still there after 58
// frames and gone after 60. For the corpse, 60 + 416 = 476 frames is just short of the 480 that
// make 8 seconds, and 4 more complete them.
TEST_F(SoldierDamageTest, TheSoldierGoesAtOnceAndIsRemovedAfterASecondItsCorpseAfterEight) {
    DamageScene::Soldier s = scene.AddSoldier("Soldier", {"Corpse"});
    Frames(1);
    Handle<Entity> soldier(s.root);
    s.damage->hp = 0;
    Frames(1);
    Handle<Entity> corpse(world->Find("Corpse(Clone)"));
    ASSERT_TRUE(corpse);
    EXPECT_FALSE(soldier->IsActiveSelf());
    Frames(58);
    EXPECT_TRUE(soldier);
    Frames(2);
    EXPECT_FALSE(soldier);
    Frames(60 * 7 - 4);
    EXPECT_TRUE(corpse);
    Frames(4);
    EXPECT_FALSE(corpse);
    EXPECT_EQ(GameManager::enemiesKilled, 1);
}

// Behaviours of the soldier kinds by type name; each hurt reaction is counted. The counter is a
// type of its own derived from the kind (the built-in one, or a stand-in of that name), so a look-up
// by the kind's name finds it and its hurt reaction is the counter's.
struct HurtKind {
    const char* type;
    int enemyType;
};

std::map<std::string, int>& Hurts() {
    static std::map<std::string, int> hurts;
    return hurts;
}

// Builds the counter type of a kind once and keeps it for the whole run, since several tests ask
// for the same kind. The operation captures kind by value because it is called after this function
// has returned.
const TypeInfo& HurtCounter(const std::string& kind) {
    static std::map<std::string, std::unique_ptr<TypeInfo>> counters;
    std::unique_ptr<TypeInfo>& counter = counters[kind];
    if (!counter) {
        counter = std::make_unique<TypeInfo>();
        counter->name = kind + "HurtCounter";
        counter->base = &vx::test::PartType(kind, {});
        counter->operations.push_back({"HurtAndShootAgain", ArgKind::None,
                                       [kind](Component&, const Arg&) { ++Hurts()[kind]; }});
        Types::Register(*counter);
    }
    return *counter;
}

TEST_F(SoldierDamageTest, ABodyHitCallsTheHurtReactionOfTheSoldiersKindBeforeItsPointsGo) {
    std::map<std::string, int>& hurts = Hurts();
    hurts.clear();
    const HurtKind kinds[] = {{"Enemy", 1}, {"EnemyMachineGun", 2}, {"EnemyPatrol", 3}, {"EnemyHiding", 4},
                              {"EnemyHideShoot", 5}};
    for (const HurtKind& k : kinds) {
        SCOPED_TRACE(k.type);
        DamageScene::Soldier s = scene.AddSoldier(k.type);
        s.damage->EnemyType = k.enemyType;
        // Every kind is on the soldier; only the one its type names reacts.
        for (const HurtKind& other : kinds) {
            s.root->AddComponent(std::make_unique<vx::test::StandIn>(HurtCounter(other.type)));
        }
        Frames(1);
        s.body->healthDecreaseFactor = 1;
        Shoot(*s.body);
        EXPECT_EQ(hurts[k.type], 1);
        EXPECT_EQ(s.damage->hp, 9);
    }
    int total = 0;
    for (const auto& [type, n] : hurts) total += n;
    // Each kind reacted once on its own soldier, so a total of 5 leaves no room for a reaction of
    // the other kinds attached there.
    EXPECT_EQ(total, 5);
    EXPECT_EQ(Log::Count("hurt and started again"), 1u);
}

TEST_F(SoldierDamageTest, OtherEnemyTypesTakeDamageAndDieWithoutAHurtReaction) {
    std::map<std::string, int>& hurts = Hurts();
    hurts.clear();
    // These lie on either side of the kinds 1 to 5. Two hits of 5 take the 10 points to 0, and the
    // next frame kills.
    for (int enemyType : {0, 6}) {
        SCOPED_TRACE(enemyType);
        Types::ResetStatics();
        DamageScene::Soldier s = scene.AddSoldier("Soldier");
        s.damage->EnemyType = enemyType;
        s.root->AddComponent(std::make_unique<vx::test::StandIn>(HurtCounter("Enemy")));
        Frames(1);
        s.body->healthDecreaseFactor = 5;
        Shoot(*s.body);
        Shoot(*s.body);
        Frames(1);
        EXPECT_FALSE(Alive(s));
        EXPECT_EQ(GameManager::enemiesKilled, 1);
    }
    EXPECT_EQ(hurts["Enemy"], 0);
    EXPECT_EQ(Log::Count("hurt and started again"), 0u);
}

TEST_F(SoldierDamageTest, LevelHealthSetsThePointsOfTheFirstThreeLevelsOnly) {
    const std::pair<int, int> cases[] = {{1, 10}, {2, 20}, {3, 10}, {4, 7}, {20, 7}, {0, 7}};
    DamageScene::Soldier s = scene.AddSoldier("Soldier");
    for (const auto& [level, hp] : cases) {
        SCOPED_TRACE(level);
        LevelSelection::selectedLevel = level;
        // Levels 1 to 3 do not give 7, so an hp left untouched can be told from one set by the
        // level.
        s.damage->hp = 7;
        s.damage->SwitchEnemeyLevelHealth();
        EXPECT_EQ(s.damage->hp, hp);
    }
}

TEST_F(SoldierDamageTest, AReceiverWhoseRootHasNoDamageStateTakesNoHitsAndSaysSoOnce) {
    DamageScene::Soldier s = scene.AddSoldier("Soldier");
    Entity* stray = world->CreateEntity("Stray");
    // Both receivers now point to an entity without a DamageManager, so their hits must not fall
    // back on the soldier they sit on.
    s.body->RootObject = stray;
    s.head->RootObject = stray;
    Frames(1);
    s.body->healthDecreaseFactor = 3;
    for (int i = 0; i < 3; ++i) {
        Shoot(*s.body);
        Shoot(*s.head);
    }
    Frames(1);
    EXPECT_EQ(s.damage->hp, 10);
    EXPECT_TRUE(Alive(s));
    EXPECT_EQ(GameManager::headShot, 0);
    EXPECT_EQ(Log::Count("RootObject has no DamageManager"), 2u);  // one per receiver
}

// A missing part costs only its own effect: three body hits of 1 still leave 7 points, and the
// head shot still kills and counts. Body and head each report the missing bar, the body once for
// its three hits.
TEST_F(SoldierDamageTest, MissingBarAndHeadShotEffectAreSkippedWithOneErrorEach) {
    DamageScene::Soldier s = scene.AddSoldier("Soldier", {"Corpse"});
    s.damage->healthBar = {};
    s.head->headSkull = {};
    s.body->healthDecreaseFactor = 1;
    PastSetUp();
    for (int i = 0; i < 3; ++i) Shoot(*s.body);
    EXPECT_EQ(s.damage->hp, 7);
    Shoot(*s.head);
    EXPECT_FALSE(Alive(s));
    EXPECT_EQ(GameManager::headShot, 1);
    EXPECT_EQ(Log::Count("Hit_Body on 'Soldier/Body': healthBar of the soldier is not set"), 1u);
    EXPECT_EQ(Log::Count("Hit_Head on 'Soldier/Hips/Spine/Head': healthBar of the soldier is not set"), 1u);
    EXPECT_EQ(Log::Count("headSkull is not set"), 1u);
}

}  // namespace
}  // namespace vx::game::test
