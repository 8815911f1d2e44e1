/*
 * Shoots explosive boxes, boards and crates and checks what happens once their health is spent:
 * blast particles, materials, pushes on the body and sounds. Shots go straight to the receiver
 * through DamageScene, so health, flags and materials can be checked at once, while pushes,
 * delayed blasts and recorded sounds need frames to pass. A Hit_Rdx blows up a single time and
 * then reaches its neighbours through an enlarged trigger collider; Hit_Board and Hit_Object
 * repeat their blast on each further hit. Log counts show how often a step ran.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/PrefKeys.h"
#include "game/damage/DamageTest.h"
#include "game/damage/Hit_Board.h"
#include "game/damage/Hit_Object.h"
#include "game/damage/Hit_Rdx.h"

namespace vx::game::test {
namespace {

// Holds the sound object that a blast looks up by the name "rdxBlast", and builds boxes to shoot
// at. Preferences are cleared at both ends because the mute setting lives in the shared store.
class BlastTest : public DamageTest {
protected:
    BlastTest() {
        Prefs::DeleteAll();
        AudioClips::Register("boom", 2);
        Entity* sound = world->CreateEntity("rdxBlast");
        auto* source = sound->AddComponent<AudioSource>();
        source->clip = AudioClip{"boom"};
        // Otherwise the source could play as it joins the world, and BlastSounds would count a
        // blast that never happened.
        source->playOnAwake = false;
    }
    ~BlastTest() override { Prefs::DeleteAll(); }

    // Blast effects start switched off, so finding one active proves that a receiver turned it on.
    Entity* Hidden(const std::string& name, Entity* parent) {
        Entity* e = world->CreateEntity(name, parent);
        e->SetActive(false);
        return e;
    }
    // A free-floating explosive box with its blast and three extra blasts.
    Hit_Rdx* AddBox(const std::string& name, const Vec3& at, int points) {
        Entity* box = world->CreateEntity(name);
        box->tag = "rdxBox";
        box->transform().SetPosition(at);
        auto* body = box->AddComponent<RigidBody>();
        // Without gravity the velocity changes only through blasts, which lets the tests compare
        // it before and after a shot.
        body->useGravity = false;
        box->AddComponent<BoxCollider>();
        box->AddComponent<MeshRenderer>();
        auto* rdx = box->AddComponent<Hit_Rdx>();
        // A shot in these tests takes one point, so this is the number of shots the box needs to
        // blow up.
        rdx->objectHealth = points;
        rdx->blastParticle = Hidden("Blast", box);
        for (int i = 0; i < 3; ++i) rdx->multiBlastParticles.emplace_back(Hidden("Extra" + std::to_string(i), box));
        rdx->objectBlastMaterial.color = Color(0, 0, 0, 1);
        return rdx;
    }
    int BlastSounds() const {
        int n = 0;
        for (const auto& e : scene.Plays()) n += e.start.clip == "boom";
        return n;
    }
    bool Shown(const Handle<Entity>& e) const { return e->IsActiveSelf(); }
};

TEST_F(BlastTest, ABoxBlowsUpOnceWhenSpentAndIgnoresLaterHits) {
    Hit_Rdx* box = AddBox("Box", Vec3(0), 2);
    Frames(1);
    EXPECT_TRUE(box->isAlive);
    Shoot(*box);
    EXPECT_FALSE(box->objectBlasted);
    EXPECT_EQ(Log::Count("hitted"), 1u);
    Shoot(*box);
    EXPECT_TRUE(box->objectBlasted);
    EXPECT_FALSE(box->isAlive);
    EXPECT_TRUE(Shown(box->blastParticle));
    auto* mesh = box->entity()->GetComponent<MeshRenderer>();
    EXPECT_FALSE(mesh->enabled);
    EXPECT_EQ(mesh->material().color, Color(0, 0, 0, 1));
    auto* collider = box->entity()->GetComponent<BoxCollider>();
    EXPECT_TRUE(collider->isTrigger);
    // The collider grows from 1 to 6 units a side, so it reaches 3 units from the centre. As a
    // trigger it detects neighbours without pushing them away.
    EXPECT_EQ(collider->size, Vec3(6));
    EXPECT_EQ(box->entity()->GetComponent<RigidBody>()->mass, 5.0f);
    // The push shows in the velocity only after physics has stepped.
    Frames(6);
    const Vec3 thrown = box->entity()->GetComponent<RigidBody>()->velocity();
    EXPECT_GT(thrown.y, 1.0f);

    for (int i = 0; i < 3; ++i) Shoot(*box);
    Frames(6);
    EXPECT_EQ(box->entity()->GetComponent<RigidBody>()->velocity(), thrown);  // no second push
    EXPECT_EQ(Log::Count(" heavy blasted"), 1u);
    // Two shots before the blast and three after it: a spent box still logs its hits but does
    // nothing more.
    EXPECT_EQ(Log::Count("hitted"), 5u);
    EXPECT_EQ(BlastSounds(), 1);
}

TEST_F(BlastTest, TheExtraBlastsFollowHalfASecondApartAndOnlyOnce) {
    Hit_Rdx* box = AddBox("Box", Vec3(0), 1);
    Frames(1);
    Shoot(*box);
    const auto& extras = box->multiBlastParticles;
    // At 60 frames a second half a second is 30 frames: still hidden after 29, shown by the next
    // one.
    Frames(29);
    EXPECT_FALSE(Shown(extras[0]));
    Frames(1);
    EXPECT_TRUE(Shown(extras[0]));
    EXPECT_FALSE(Shown(extras[1]));
    Frames(30);
    EXPECT_TRUE(Shown(extras[1]));
    EXPECT_FALSE(Shown(extras[2]));
    Frames(30);
    EXPECT_TRUE(Shown(extras[2]));
    // Put away, they stay away however often the spent box is hit.
    for (const auto& e : extras) e->SetActive(false);
    for (int i = 0; i < 4; ++i) Shoot(*box);
    // Two seconds, longer than the 1.5 seconds a second round of three blasts would take.
    Frames(120);
    for (const auto& e : extras) EXPECT_FALSE(Shown(e));
}

TEST_F(BlastTest, TheBlastSoundKeepsQuietWhenSoundIsOff) {
    // A stored 1 mutes the sound; with the store empty, as in the first test, the blast is heard.
    Pref::soundKey.Set(1);
    Hit_Rdx* box = AddBox("Box", Vec3(0), 1);
    Frames(1);
    Shoot(*box);
    Frames(1);
    EXPECT_TRUE(box->objectBlasted);
    EXPECT_EQ(BlastSounds(), 0);
}

TEST_F(BlastTest, TheSwollenBoxKillsSoldiersThrowsBoxesAndBlowsUpObjectsItReaches) {
    Hit_Rdx* box = AddBox("Box", Vec3(0), 1);
    DamageScene::Soldier soldier = scene.AddSoldier("Soldier");
    // The neighbours stand 2 to 2.5 units away. The unit-sized box does not touch them, but once
    // swollen it reaches 3 units and overlaps all three.
    soldier.root->transform().SetPosition(Vec3(2, 0, 0));
    soldier.root->AddComponent<BoxCollider>();
    Hit_Rdx* other = AddBox("Other", Vec3(0, 0, 2.5f), 3);
    Entity* crate = world->CreateEntity("Crate");
    crate->tag = "blastObject";
    crate->transform().SetPosition(Vec3(-2.5f, 0, 0));
    crate->AddComponent<BoxCollider>();
    crate->AddComponent<RigidBody>()->useGravity = false;
    auto* object = crate->AddComponent<Hit_Object>();
    object->blastParticle = Hidden("Blast", crate);
    Entity* far = world->CreateEntity("Far");
    far->tag = "Enemy";
    far->transform().SetPosition(Vec3(20, 0, 0));
    far->AddComponent<BoxCollider>();
    // Lets the soldier start before the shot, so that its health is filled in and can be taken
    // away.
    Frames(2);
    ASSERT_EQ(soldier.damage->hp, 10);

    Shoot(*box);
    Frames(3);
    EXPECT_FALSE(soldier.root->IsActiveSelf());  // zeroed, then dead on its next frame
    EXPECT_EQ(soldier.bar->pixelInset, Rect{});
    EXPECT_EQ(GameManager::enemiesKilled, 1);
    EXPECT_TRUE(Shown(object->blastParticle));
    // These values tell a thrown box from a blown-up one: the shot box got mass 5 and a trigger
    // collider, while this one gets mass 1, gravity and a solid collider.
    auto* thrown = other->entity()->GetComponent<RigidBody>();
    EXPECT_TRUE(thrown->useGravity);
    EXPECT_EQ(thrown->mass, 1.0f);
    EXPECT_FALSE(other->entity()->GetComponent<BoxCollider>()->isTrigger);
    EXPECT_FALSE(other->objectBlasted);  // thrown, not blown up
    EXPECT_EQ(Log::Count(" heavy blasted"), 1u);

    // Its reach shrinks back 1.5 s after it caught something.
    EXPECT_EQ(box->entity()->GetComponent<BoxCollider>()->size, Vec3(6));
    // 90 frames are 1.5 seconds, and the three frames run after the shot cover the moment of
    // contact.
    Frames(90);
    EXPECT_EQ(box->entity()->GetComponent<BoxCollider>()->size, Vec3(1));
}

TEST_F(BlastTest, BoardsAndObjectsBlowUpAgainOnEveryHitOnceSpent) {
    Entity* boardEntity = world->CreateEntity("Board");
    boardEntity->AddComponent<MeshRenderer>();
    auto* board = boardEntity->AddComponent<Hit_Board>();
    board->objectHealth = 2;
    board->blastParticle = Hidden("Blast", boardEntity);
    // Two materials show that the renderer's whole list is replaced, not just its first entry.
    Material a, b;
    a.color = Color(1, 0, 0, 1);
    b.color = Color(0, 1, 0, 1);
    board->objectBlastMaterial = {a, b};

    Entity* crate = world->CreateEntity("Crate");
    auto* body = crate->AddComponent<RigidBody>();
    body->useGravity = false;
    crate->AddComponent<BoxCollider>();
    crate->AddComponent<MeshRenderer>();
    auto* object = crate->AddComponent<Hit_Object>();
    object->objectHealth = 1;
    object->blastParticle = Hidden("Blast", crate);
    object->objectBlastMaterial.color = Color(0.5f, 0.5f, 0.5f, 1);
    Frames(1);

    Shoot(*board);
    EXPECT_FALSE(Shown(board->blastParticle));
    Shoot(*board);
    EXPECT_TRUE(Shown(board->blastParticle));
    EXPECT_EQ(boardEntity->GetComponent<MeshRenderer>()->materials, (std::vector<Material>{a, b}));
    // Hidden by hand, so that the next shot has to show it again.
    board->blastParticle->SetActive(false);
    Shoot(*board);
    EXPECT_TRUE(Shown(board->blastParticle));
    // Three shots on two points: health stops at zero and does not go negative.
    EXPECT_EQ(board->objectHealth, 0);

    Shoot(*object);
    EXPECT_TRUE(Shown(object->blastParticle));
    EXPECT_EQ(body->mass, 100.0f);
    EXPECT_EQ(crate->GetComponent<MeshRenderer>()->material().color, Color(0.5f, 0.5f, 0.5f, 1));
    Frames(3);
    // Gravity is off, so a greater upward speed later can only come from a second push.
    const float once = body->velocity().y;
    EXPECT_GT(once, 0.0f);
    Shoot(*object);
    Frames(3);
    EXPECT_GT(body->velocity().y, once);  // thrown again
    // Three shots at the board and two at the crate.
    EXPECT_EQ(Log::Count("hitted"), 5u);
}

TEST_F(BlastTest, AnObjectWithoutItsPartsIsSkippedWithOneErrorEach) {
    Entity* crate = world->CreateEntity("Crate");
    auto* object = crate->AddComponent<Hit_Object>();
    object->objectHealth = 1;
    Frames(1);
    // Each of these shots finds the object spent and runs into the same missing parts, yet each
    // complaint is logged a single time.
    for (int i = 0; i < 3; ++i) Shoot(*object);
    EXPECT_EQ(Log::Count("Hit_Object on 'Crate': blastParticle is not set; skipped"), 1u);
    EXPECT_EQ(Log::Count("Hit_Object on 'Crate': RigidBody is missing; skipped"), 1u);
    EXPECT_EQ(Log::Count("Hit_Object on 'Crate': objectBlastMaterial has no MeshRenderer; skipped"), 1u);

    // Switched off, the sound object counts as missing. The box must still blow up, with the lack
    // of sound only logged.
    world->Find("rdxBlast")->SetActive(false);
    Hit_Rdx* box = AddBox("Box", Vec3(0), 1);
    Frames(1);
    Shoot(*box);
    EXPECT_TRUE(box->objectBlasted);
    EXPECT_EQ(Log::Count("rdxBlast sound object is missing"), 1u);
}

TEST_F(BlastTest, AHitSoundPlaysOneOfItsClipsAtThePointAtTheTimeScalesPitchAndGoesAfterASecond) {
    AudioClips::Register("clang", 0.3f);
    AudioClips::Register("ping", 0.3f);
    Entity* boardEntity = world->CreateEntity("Board");
    auto* board = boardEntity->AddComponent<Hit_Board>();
    board->objectHealth = 100;
    board->Sounds = {AudioClip{"clang"}, AudioClip{"ping"}};
    Frames(1);

    struct Case {
        float timeScale;
        float startPitch;
    };
    // The start pitch follows the time scale but is 0.5 at a scale of 0.25. One frame later the
    // pitch equals the time scale, so there it drops from 0.5 to 0.25.
    for (const Case& c : {Case{1, 1}, Case{0.25f, 0.5f}, Case{0.75f, 0.75f}}) {
        SCOPED_TRACE(c.timeScale);
        world->time().timeScale = c.timeScale;
        const size_t before = scene.Plays().size();
        Shoot(*board, Vec3(4, 5, 6));
        // A handle turns false when its entity is destroyed, which the end of the loop relies on;
        // a raw pointer would dangle.
        Handle<Entity> emitter(world->Find("SoundHit"));
        ASSERT_TRUE(emitter);
        EXPECT_EQ(emitter->transform().position(), Vec3(4, 5, 6));
        Frames(1);
        const auto plays = scene.Plays();
        ASSERT_EQ(plays.size(), before + 1);
        // Either clip is accepted, as the test does not control which one is picked.
        EXPECT_TRUE(plays.back().start.clip == "clang" || plays.back().start.clip == "ping");
        EXPECT_FLOAT_EQ(plays.back().start.pitch, c.startPitch);
        Frames(1);
        EXPECT_FLOAT_EQ(emitter->GetComponent<AudioSource>()->pitch, c.timeScale);
        // The emitter's second runs in scaled time: at 0.25 it lasts 60 / 0.25 = 240 frames, and
        // two more are added as margin.
        Frames(static_cast<int>(60 / c.timeScale) + 2);
        EXPECT_FALSE(emitter);
    }
    world->time().timeScale = 1;
    board->Sounds.clear();
    const size_t before = scene.Plays().size();
    Shoot(*board);
    Frames(2);
    EXPECT_EQ(scene.Plays().size(), before);
}

}  // namespace
}  // namespace vx::game::test
