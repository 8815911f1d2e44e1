// Movement steps on transforms: world space under any parent, arrival exact, blends clamped.
#include "engine/Motion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/Transform.h"
#include "support/ExpectNear.h"
#include "support/TestWorld.h"

namespace vx::test {
namespace {

class MotionTest : public WorldTest {
protected:
    // A mover under a parent that is moved, turned and scaled, so that local and world differ.
    Transform& Mover() {
        Entity* parent = world->CreateEntity("parent");
        parent->transform().SetLocalPosition({10, 0, -4});
        parent->transform().SetLocalEulerAngles({0, 90, 0});
        parent->transform().SetLocalScale({2, 2, 2});
        return world->CreateEntity("mover", parent)->transform();
    }
};

TEST_F(MotionTest, MoveTowardStepsInWorldSpaceAndLandsOnTheGoal) {
    Transform& t = Mover();
    t.SetPosition({0, 0, 0});
    const Vec3 goal{3, 0, 4};  // 5 units away
    struct Step {
        float maxStep;
        Vec3 want;
    };
    const Step steps[] = {{1, {0.6f, 0, 0.8f}}, {2, {1.8f, 0, 2.4f}}, {10, goal}, {1, goal}};
    for (const Step& s : steps) {
        Motion::MoveToward(t, goal, s.maxStep);
        ExpectNear(t.position(), s.want);
    }
    EXPECT_TRUE(Motion::SamePosition(t.position(), goal)) << "the last step must land exactly";
}

// Both steps at once land the mover, and what it carries, exactly where the two steps one after
// the other do, frame after frame, whether the goal is far, in reach or reached.
TEST_F(MotionTest, MoveAndBlendRotationIsTheMoveThenTheBlend) {
    Transform& apart = Mover();
    Transform& together = Mover();
    Transform& apartChild = world->CreateEntity("carried", apart.entity())->transform();
    Transform& togetherChild = world->CreateEntity("carried", together.entity())->transform();
    for (Transform* t : {&apart, &together}) {
        t->SetPosition({1, 2, 3});
        t->SetEulerAngles({5, 40, -10});
    }
    for (Transform* c : {&apartChild, &togetherChild}) {
        c->SetLocalPosition({0.3f, 1.2f, -0.4f});
        c->SetLocalEulerAngles({0, 0, 30});
    }
    const Vec3 goal{4, 2, 7};
    const Quat to = Math::Euler(Vec3(0, 170, 0));
    for (int frame = 0; frame < 40; ++frame) {
        SCOPED_TRACE(frame);
        Motion::MoveToward(apart, goal, 0.2f);
        Motion::BlendRotation(apart, to, 0.1f);
        Motion::MoveAndBlendRotation(together, goal, 0.2f, to, 0.1f);
        EXPECT_EQ(together.position(), apart.position());
        EXPECT_EQ(together.rotation(), apart.rotation());
        EXPECT_EQ(together.localPosition(), apart.localPosition());
        EXPECT_EQ(togetherChild.position(), apartChild.position());
        EXPECT_EQ(togetherChild.rotation(), apartChild.rotation());
    }
    EXPECT_TRUE(Motion::SamePosition(together.position(), goal));
}

TEST_F(MotionTest, TurnTowardTurnsForwardByAtMostTheAngleAndKeepsUp) {
    Transform& t = Mover();
    t.SetPosition({0, 0, 0});
    t.SetRotation(Math::kIdentity);
    const Vec3 goal{5, 0, 0};  // 90 degrees to the right
    Motion::TurnToward(t, goal, 30 * Math::kDeg2Rad);
    EXPECT_NEAR(Math::Angle(t.forward(), Math::kForward), 30.0f, 1e-2f);
    EXPECT_NEAR(Math::Angle(t.forward(), goal), 60.0f, 1e-2f);
    ExpectNear(t.up(), Math::kUp);
    Motion::TurnToward(t, goal, 2.0f);
    ExpectNear(t.forward(), Math::kRight);

    const Quat before = t.rotation();
    Motion::TurnToward(t, t.position(), 1.0f);  // standing on the goal: no direction to take
    EXPECT_NEAR(Math::Angle(t.rotation(), before), 0.0f, 1e-3f);
}

TEST_F(MotionTest, BlendsAreClampedAndHeadingKeepsTheOtherAngles) {
    struct Case {
        float factor;
        float wantAngleFromStart;
    };
    const Case cases[] = {{-2.0f, 0}, {0.0f, 0}, {0.5f, 45}, {1.0f, 90}, {7.0f, 90}};
    for (const Case& c : cases) {
        Transform& t = Mover();
        t.SetRotation(Math::kIdentity);
        Motion::BlendRotation(t, Math::Euler(0, 90, 0), c.factor);
        EXPECT_NEAR(Math::Angle(t.rotation(), Math::kIdentity), c.wantAngleFromStart, 0.05f) << c.factor;

        t.SetLocalRotation(Math::kIdentity);
        Motion::BlendLocalRotation(t, Math::Euler(0, 90, 0), c.factor);
        EXPECT_NEAR(Math::Angle(t.localRotation(), Math::kIdentity), c.wantAngleFromStart, 0.05f) << c.factor;
    }

    Transform& t = Mover();
    t.SetLocalEulerAngles({10, 0, 20});
    Motion::BlendLocalHeading(t, 70, 1.0f);
    ExpectNear(t.localEulerAngles(), {10, 70, 20}, 1e-2f);
}

// The heading blend keeps the other two angles: read back as angles, the y angle replaced, turned
// back into a rotation. An upright mover skips the trip through angles; it must land exactly where
// the trip would, whatever the heading it starts from or goes to.
TEST_F(MotionTest, HeadingBlendLandsWhereTheTripThroughAnglesDoes) {
    const Vec3 starts[] = {{0, 0, 0}, {0, 37, 0}, {0, 90, 0}, {0, 180, 0}, {0, 270, 0}, {0, 359.5f, 0},
                           {10, 0, 20}, {-30, 200, 5}, {0, 45, 1}};
    const float headings[] = {0, 15, 180, 300, -40, 720};
    const float factors[] = {0, 0.03f, 0.5f, 1};
    for (const Vec3& start : starts) {
        for (float heading : headings) {
            for (float factor : factors) {
                Transform& t = Mover();
                t.SetLocalEulerAngles(start);
                const Quat q = t.localRotation();
                const Vec3 angles = Math::ToEuler(q);
                const Quat want = glm::normalize(Math::Lerp(q, Math::Euler(angles.x, heading, angles.z), factor));
                Motion::BlendLocalHeading(t, heading, factor);
                const Quat got = t.localRotation();
                EXPECT_TRUE(got == want) << "from " << start.x << "," << start.y << "," << start.z << " to " << heading
                                         << " by " << factor;
            }
        }
    }
}

// Blended every frame, with what it keeps from frame to frame, a heading blend takes exactly the
// steps of the plain blend until it has all but arrived, and then stays put for good instead of
// creeping on by steps too small to show (or round-off swapping it between neighbouring
// rotations), each of which would tell everything below the mover that it moved.
TEST_F(MotionTest, AHeadingBlendedEveryFrameTakesThePlainStepsThenComesToRest) {
    struct Case {
        Vec3 start;
        float heading;
        float factor;
    };
    const Case cases[] = {{{0, 0, 0}, 180, 0.05f},  {{0, 180, 0}, 180, 0.05f}, {{0, 0, 0}, 180, 0.5f},
                          {{0, 90, 0}, 15, 0.05f},  {{0, 359.5f, 0}, 0, 0.1f}, {{0, 37, 0}, -40, 0.03f},
                          {{10, 0, 20}, 70, 0.05f}, {{-30, 200, 5}, 300, 0.2f}, {{0, 0, 0}, 90, 0.001f},
                          {{0, 10, 0}, 190, 0.002f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start.y << " to " << c.heading << " by " << c.factor);
        Transform& kept = Mover();
        Transform& plain = Mover();
        kept.SetLocalEulerAngles(c.start);
        plain.SetLocalEulerAngles(c.start);
        Motion::HeadingBlend memo;
        int restingSince = -1;
        for (int frame = 0; frame < 20000; ++frame) {
            const Quat was = kept.localRotation();
            Motion::BlendLocalHeading(plain, c.heading, c.factor);
            Motion::BlendLocalHeading(kept, c.heading, c.factor, memo);
            if (kept.localRotation() == was) {
                if (restingSince < 0) restingSince = frame;
                continue;
            }
            ASSERT_LT(restingSince, 0) << "moved again at frame " << frame << " after resting at " << restingSince;
            ASSERT_TRUE(kept.localRotation() == plain.localRotation()) << "frame " << frame;
        }
        ASSERT_GE(restingSince, 0);
        const uint64_t version = kept.version();
        for (int more = 0; more < 100; ++more) Motion::BlendLocalHeading(kept, c.heading, c.factor, memo);
        EXPECT_EQ(kept.version(), version);
        EXPECT_NEAR(Math::Angle(kept.localRotation(), Math::Euler(c.start.x, c.heading, c.start.z)), 0, 0.05f);
    }
}

TEST_F(MotionTest, SteerTowardTurnsThenMovesAndAnswersArrival) {
    Transform& t = Mover();
    t.SetPosition({0, 0, 0});
    t.SetRotation(Math::kIdentity);
    const Vec3 goal{2, 0, 0};
    // 1 s at 1 unit/s and 90 degrees/s: facing the goal first, then a full unit toward it.
    EXPECT_FALSE(Motion::SteerToward(t, goal, 1.0f, Math::kPi / 2, 1.0f));
    ExpectNear(t.forward(), Math::kRight);
    ExpectNear(t.position(), {1, 0, 0});
    EXPECT_TRUE(Motion::SteerToward(t, goal, 1.0f, Math::kPi / 2, 1.0f));
    EXPECT_TRUE(Motion::SteerToward(t, goal, 1.0f, Math::kPi / 2, 1.0f)) << "standing on it stays an arrival";
}

TEST_F(MotionTest, SamePositionIsTheEnginesVectorEquality) {
    const Vec3 at{1, 2, 3};
    EXPECT_TRUE(Motion::SamePosition(at, at + Vec3(0.000009f, 0, 0)));
    EXPECT_FALSE(Motion::SamePosition(at, at + Vec3(0.00002f, 0, 0)));
}

}  // namespace
}  // namespace vx::test
