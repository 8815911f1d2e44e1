#include <vector>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderWorld.h"
#include "support/ExpectNear.h"
#include "support/TestWorld.h"

namespace vx::test {
namespace {

class CameraTest : public WorldTest {
protected:
    CameraTest() {
        Entity* e = world->CreateEntity("Main Camera");
        e->tag = "MainCamera";
        camera = e->AddComponent<Camera>();
        // Somewhere off the origin, looking down and to the side.
        e->transform().SetPosition({3, 7, -12});
        e->transform().SetEulerAngles({20, 35, 10});
    }
    Camera* camera = nullptr;
};

TEST_F(CameraTest, PointsOnTheForwardAxisAreInTheMiddleOfTheView) {
    const Transform& t = camera->transform();
    for (float d : {0.5f, 1.0f, 25.0f, 900.0f}) {
        const Vec3 v = camera->WorldToViewportPoint(t.position() + t.forward() * d);
        ExpectNear(v, {0.5f, 0.5f, d});
        const Vec3 s = camera->WorldToScreenPoint(t.position() + t.forward() * d);
        ExpectNear(s, {640, 400, d}, 1e-2f);
    }
    // Right and up of the axis land right and up of the middle.
    const Vec3 v = camera->WorldToViewportPoint(t.position() + t.forward() * 10.0f + t.right() + t.up());
    EXPECT_GT(v.x, 0.5f);
    EXPECT_GT(v.y, 0.5f);
    // The top edge of the view is half the field of view above the axis.
    const float halfFov = camera->fieldOfView * 0.5f * Math::kDeg2Rad;
    const Vec3 top = t.position() + t.forward() * 10.0f + t.up() * (10.0f * std::tan(halfFov));
    EXPECT_NEAR(camera->WorldToViewportPoint(top).y, 1.0f, 1e-4f);
}

TEST_F(CameraTest, RayThroughTheScreenCentreIsTheForwardAxis) {
    const Ray r = camera->ScreenPointToRay({640, 400, 0});
    ExpectNear(r.direction, camera->transform().forward(), 1e-5f);
    ExpectNear(r.origin, camera->transform().position() + camera->transform().forward() * camera->nearClipPlane, 1e-4f);
    // A corner ray passes through the corner of the view at every depth.
    const Ray corner = camera->ScreenPointToRay({0, 800, 0});
    const Vec3 far = corner.GetPoint(50);
    const Vec3 v = camera->WorldToViewportPoint(far);
    EXPECT_NEAR(v.x, 0, 1e-4f);
    EXPECT_NEAR(v.y, 1, 1e-4f);
}

TEST_F(CameraTest, ConversionsRoundTrip) {
    const std::vector<Vec3> points = {{0, 0, 0}, {10, -3, 25}, {-40, 12, 80}, {3.5f, 7.2f, -11.0f}};
    struct Setup {
        const char* name;
        bool orthographic;
        Rect rect;
        int w, h;
    };
    const std::vector<Setup> setups = {
        {"perspective, full screen", false, {0, 0, 1, 1}, 1280, 800},
        {"perspective, right half of a tall screen", false, {0.5f, 0, 0.5f, 1}, 800, 1280},
        {"orthographic", true, {0, 0, 1, 1}, 1920, 1080},
    };
    for (const Setup& s : setups) {
        SCOPED_TRACE(s.name);
        camera->orthographic = s.orthographic;
        camera->rect = s.rect;
        world->GetSystem<Input>().SetScreenSize(s.w, s.h);
        for (const Vec3& p : points) {
            const Vec3 v = camera->WorldToViewportPoint(p);
            if (!s.orthographic && v.z <= 0) continue;  // behind the camera
            ExpectNear(camera->ViewportToWorldPoint(v), p, 2e-3f);
            ExpectNear(camera->ScreenToWorldPoint(camera->WorldToScreenPoint(p)), p, 2e-3f);
            // The drawing matrices agree with the conversions.
            const Vec4 clip = camera->ProjectionMatrix() * camera->ViewMatrix() * Vec4(p, 1);
            EXPECT_NEAR(clip.x / clip.w * 0.5f + 0.5f, v.x, 1e-4f);
            EXPECT_NEAR(clip.y / clip.w * 0.5f + 0.5f, v.y, 1e-4f);
        }
        const Vec3 s0 = camera->ViewportToScreenPoint({0, 0, 3});
        EXPECT_NEAR(s0.x, s.rect.x * s.w, 1e-3f);
    }
}

TEST_F(CameraTest, MainCameraIsTheEnabledTaggedOne) {
    Entity* other = world->CreateEntity("Health Camera");
    other->tag = "HealthCamera";
    other->AddComponent<Camera>()->depth = 5;
    EXPECT_EQ(Camera::Main(), camera);
    camera->enabled = false;
    EXPECT_EQ(Camera::Main(), nullptr);
    camera->enabled = true;
    camera->entity()->SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    camera->entity()->SetActive(true);
    const auto byDepth = world->GetSystem<RenderWorld>().CamerasByDepth();
    ASSERT_EQ(byDepth.size(), 2u);
    EXPECT_EQ(byDepth.back()->entity()->name, "Health Camera");
    world->DestroyImmediate(camera->entity());
    EXPECT_EQ(Camera::Main(), nullptr);
    EXPECT_EQ(world->GetSystem<RenderWorld>().cameras().size(), 1u);
}

class ParticleTest : public WorldTest {};

TEST_F(ParticleTest, SameSeedSameParticles) {
    auto make = [&](const char* name) {
        Entity* e = world->CreateEntity(name);
        auto* p = e->AddComponent<ParticleEmitter>();
        p->Stop();
        p->Clear();
        p->burst = 20;
        p->rate = 30;
        p->lifetime = 0.5f;
        p->speed = 4;
        p->coneAngle = 30;
        p->Play();
        return p;
    };
    ParticleEmitter* a = make("A");
    ParticleEmitter* b = make("B");
    EXPECT_EQ(a->particleCount(), 20) << "the burst comes at once";
    world->StepFrames(15);
    ASSERT_EQ(a->particleCount(), b->particleCount());
    EXPECT_EQ(a->particleCount(), 20 + 7) << "30 a second for a quarter second";
    for (int i = 0; i < a->particleCount(); ++i) ExpectNear(a->particles()[i].position, b->particles()[i].position, 0);
    // Every particle flies within the cone about forward (+z).
    for (const Particle& p : a->particles())
        EXPECT_LE(Math::Angle(p.velocity, Vec3(0, 0, 1)), 30.0f + 1e-3f);
    a->Stop();
    world->StepFrames(31);
    EXPECT_EQ(a->particleCount(), 0) << "stopped: the live ones run out";
    EXPECT_GT(b->particleCount(), 0);
    // Colour over life: halfway through, halfway from start to end colour.
    b->Stop();
    b->Clear();
    b->startColor = {1, 0, 0, 1};
    b->endColor = {0, 0, 1, 0};
    b->Emit(1);
    world->StepFrames(15);
    ASSERT_EQ(b->particleCount(), 1);
    EXPECT_NEAR(b->particles()[0].color.r, 0.5f, 0.01f);
    EXPECT_NEAR(b->particles()[0].color.a, 0.5f, 0.01f);
}

// Only emitters with work are advanced: an idle one must still age and lose the particles it is
// given later, whether emitted one by one, by playing, or again after it ran dry, and it stops
// ageing while its entity is off, as every drawn list forgets it.
TEST_F(ParticleTest, IdleEmittersAgeWhatTheyAreGivenLater) {
    Entity* e = world->CreateEntity("Flash");
    auto* p = e->AddComponent<ParticleEmitter>();
    p->Stop();
    p->Clear();
    p->rate = 0;
    p->lifetime = 0.25f;
    world->StepFrames(5);
    ASSERT_EQ(p->particleCount(), 0);
    const float frame = 1.0f / 60.0f;
    for (int round = 0; round < 2; ++round) {  // the second after it has run dry
        p->Emit(3);
        world->StepFrames(6);
        ASSERT_EQ(p->particleCount(), 3) << "round " << round;
        EXPECT_NEAR(p->particles()[0].age, 6 * frame, 1e-4f) << "round " << round;
        world->StepFrames(12);
        EXPECT_EQ(p->particleCount(), 0) << "round " << round << ": run out after their lifetime";
    }
    p->Emit(2);
    world->StepFrames(3);
    e->SetActive(false);
    world->StepFrames(30);
    ASSERT_EQ(p->particleCount(), 2) << "off: kept as they were";
    EXPECT_NEAR(p->particles()[0].age, 3 * frame, 1e-4f);
    e->SetActive(true);
    world->StepFrames(3);
    ASSERT_EQ(p->particleCount(), 2);
    EXPECT_NEAR(p->particles()[0].age, 6 * frame, 1e-4f) << "on again: ageing again";
    world->StepFrames(20);
    EXPECT_EQ(p->particleCount(), 0);
    // Playing with no burst: it emits at its rate from the next frames on.
    p->rate = 60;
    p->loop = true;
    p->Play();
    world->StepFrames(10);
    EXPECT_GE(p->particleCount(), 9);
    // Gone while busy: the frames after it go on without it.
    world->DestroyImmediate(e);
    world->StepFrames(3);
    EXPECT_EQ(world->FindObjectsOfType<ParticleEmitter>().size(), 0u);
}

}  // namespace
}  // namespace vx::test
