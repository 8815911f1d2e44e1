// Posing through a clip binding gives, bit for bit, what writing each channel's sampled value
// through the transform's own setters gives, whatever shortcuts the binding takes.
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "engine/anim/AnimationClip.h"
#include "engine/Entity.h"
#include "support/TestWorld.h"

namespace vx::test {
namespace {

// Comparing bytes tells -0 from +0 and lets a NaN equal a NaN of the same bits, the opposite of
// what == does in both cases.
template <class T>
bool Bits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

::testing::AssertionResult SameBits(const Quat& got, const Quat& want) {
    if (Bits(got, want)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.w << ", " << got.x << ", " << got.y << ", " << got.z
                                         << ") want (" << want.w << ", " << want.x << ", " << want.y << ", " << want.z
                                         << ")";
}

// Angles that turn about one, two or all axes, with the others +0, -0 or turning too.
TEST(EulerTurningTest, GivesMathEulersRotationBitForBit) {
    const float nz = -0.0f;
    const float kInf = std::numeric_limits<float>::infinity();
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    // The tiny values go down to the smallest float above 0 and the huge ones come near the
    // largest, where a shortcut could round or overflow differently from Math::Euler.
    std::vector<Vec3> angles = {{0, 0, 0},     {nz, 0, 0},    {0, nz, 0},      {0, 0, nz},     {nz, nz, nz},
                                {180, 0, 0},   {-180, 0, 0},  {360, 0, 0},     {0, 720.5f, 0}, {0, 0, -90},
                                {1e-30f, 0, 0}, {0, 1e-40f, 0}, {3, 4, 0},      {0, -45, 45},   {10, 0, 20},
                                {-50, 33, 7},  {1e20f, 0, 0}, {0, 0, -1e-7f}, {1e-45f, 0, 0}, {-1e-45f, 0, 0},
                                {-3e38f, 0, 0}, {kInf, 0, 0}, {-kInf, 0, 0}, {kNaN, 0, 0}, {0, kNaN, 0}};
    // Turns about a single axis take a shorter way: the edges of sine and cosine on each axis
    // (half turns where the cosine goes negative, sines that round to 0, no finite angle).
    for (const float a : {nz, 1e-45f, -1e-45f, 1e-38f, 90.0f, 180.0f, -180.0f, 270.0f, 359.99f, 360.0f, -720.0f,
                          1e20f, -3e38f, kInf, -kInf, kNaN})
        for (int axis = 0; axis < 3; ++axis) {
            // The other two axes stay exactly +0, so a single bit of the mask below is set, even
            // when the angle is -0.
            Vec3 d(0);
            d[axis] = a;
            angles.push_back(d);
        }
    // The sweep covers about -865 to 865 degrees, more than two turns either way. The fourth angle
    // turns about two axes in opposite directions; at i = 0 its y is -0, not +0.
    for (int i = -5000; i <= 5000; ++i) {
        const float a = static_cast<float>(i) * 0.1731f;
        angles.push_back({a, 0, 0});
        angles.push_back({0, a, 0});
        angles.push_back({0, 0, a});
        angles.push_back({a, -a * 0.5f, 0});
    }
    for (const Vec3& d : angles) {
        // Bit i stands for axis i and is set unless that angle is exactly +0: {3, 4, 0} gives 3,
        // {0, 0, -90} gives 4, and {-0, 0, 0} gives 1. A -0 counts as turning because its sign may
        // show in the resulting bits.
        unsigned turning = 0;
        for (int i = 0; i < 3; ++i)
            if (!Bits(d[i], 0.0f)) turning |= 1u << i;
        SCOPED_TRACE(testing::Message() << d.x << " " << d.y << " " << d.z);
        EXPECT_TRUE(SameBits(EulerTurning(d, turning), Math::Euler(d)));
    }
}

class ClipPosingTest : public WorldTest {};

TEST_F(ClipPosingTest, PosesAsTheSetterOfEachSampledValueWould) {
    const float nz = -0.0f;
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Posing";
    clip->length = 2;
    auto channel = [&](const char* path, ClipProperty property, std::vector<ClipKey> keys) {
        clip->channels.push_back({path, property, std::move(keys)});
    };
    using P = ClipProperty;
    // Turning about x only, about x and y, about z only, about y only past a half turn; held
    // still; holding -0 (which sampling between keys turns into +0); keys sharing a time; a
    // single key; a held scale.
    channel("Leg", P::LocalEulerAngles, {{0, {-25, 0, 0}}, {1, {25, 0, 0}}, {2, {-25, 0, 0}}});
    channel("Head", P::LocalEulerAngles, {{0, {5, -10, 0}}, {0.7f, {-5, 30, 0}}, {2, {5, -10, 0}}});
    // Wrist goes through a whole turn: both ends are the same orientation, but the angle is what
    // is interpolated, so at 1 s it is -90.
    channel("Wrist", P::LocalEulerAngles, {{0, {0, 0, 90}}, {2, {0, 0, -270}}});
    channel("Arm", P::LocalEulerAngles, {{0, {-50, 0, 0}}, {2, {-50, 0, 0}}});
    channel("Knee", P::LocalEulerAngles, {{0, {nz, 20, 0}}, {2, {nz, 20, 0}}});
    // Two keys at 1 s make x jump from 20 to 30. At that jump y leaves -0 for +0, and z reaches -0
    // at the last key.
    channel("Foot", P::LocalEulerAngles, {{0, {10, nz, 0}}, {1, {20, nz, 0}}, {1, {30, 0, 0}}, {2, {10, 0, nz}}});
    channel("Hand", P::LocalEulerAngles, {{0.5f, {0, 45, 0}}});
    channel("Leg", P::LocalPosition, {{0, {0, 0.95f, 0}}, {0.5f, {0, 0.98f, 0}}, {2, {0, 0.95f, 0}}});
    channel("Arm", P::LocalPosition, {{0, {nz, 1, 0}}, {2, {nz, 1, 0}}});
    channel("Head", P::LocalScale, {{0, {1, 1, 1}}, {2, {1, 1, 1}}});
    channel("Hand", P::LocalScale, {{0, {1, 1, 1}}, {2, {1, 2, 1}}});
    channel("Knee", P::LocalScale, {{0, {1, 0.5f, 1}}, {2, {1, 0.5f, 1}}});
    channel("Spine", P::LocalEulerAngles, {{0, {0, -30, 0}}, {1.2f, {0, 200, 0}}, {2, {0, -30, 0}}});

    Entity* figure = world->CreateEntity("Figure");
    Entity* mirror = world->CreateEntity("Mirror");  // posed through the setters, as a reference
    for (Entity* root : {figure, mirror})
        for (const char* bone : {"Leg", "Head", "Wrist", "Arm", "Knee", "Foot", "Hand", "Spine"})
            world->CreateEntity(bone, root);
    // One binding serves all the times below, so anything it remembers from one pose is carried
    // into the next.
    ClipBinding binding;
    binding.Bind(clip);

    std::vector<float> times;
    // These are frames up to 2.5 s, past the clip's end at 2. The times added next jump back and
    // forth, also to before the start; 1.5 follows the NaN to show that such a pose leaves nothing
    // behind.
    for (int i = 0; i <= 150; ++i) times.push_back(static_cast<float>(i) / 60.0f);
    for (float t : {1.0f, 0.25f, 1.9f, 0.0f, 2.0f, -1.0f, 5.0f, 0.7f, std::numeric_limits<float>::quiet_NaN(), 1.5f})
        times.push_back(t);
    for (const float t : times) {
        SCOPED_TRACE(t);
        binding.Apply(*figure, t);
        for (const ClipChannel& ch : clip->channels) {
            // Every path in the clip names a bone created above, so the lookup can be
            // dereferenced. The value is sampled and set each time, whatever the bone already
            // holds.
            Transform& want = mirror->FindDescendantPath(ch.path)->transform();
            const Vec3 value = ch.SampleVector(t);
            switch (ch.property) {
                case P::LocalPosition: want.SetLocalPosition(value); break;
                case P::LocalEulerAngles: want.SetLocalEulerAngles(value); break;
                case P::LocalScale: want.SetLocalScale(value); break;
                case P::Active: break;
            }
        }
        // All three values are compared on each bone, even those no channel drives, such as
        // Wrist's position: the binding must leave them as they were created.
        for (const char* bone : {"Leg", "Head", "Wrist", "Arm", "Knee", "Foot", "Hand", "Spine"}) {
            SCOPED_TRACE(bone);
            const Transform& got = figure->FindDescendantPath(bone)->transform();
            const Transform& want = mirror->FindDescendantPath(bone)->transform();
            EXPECT_TRUE(SameBits(got.localRotation(), want.localRotation()));
            EXPECT_TRUE(Bits(got.localPosition(), want.localPosition()));
            EXPECT_TRUE(Bits(got.localScale(), want.localScale()));
        }
    }
}

// A held channel writes nothing while its bone holds the value, and poses the bone again once game
// code moved it; a bone removed from the figure leaves the other channels working.
TEST_F(ClipPosingTest, HeldChannelsWriteOnlyWhatTheBoneLost) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Held";
    clip->length = 1;
    clip->channels.push_back({"Arm", ClipProperty::LocalEulerAngles, {{0, {-50, 0, 0}}, {1, {-50, 0, 0}}}});
    clip->channels.push_back({"Gun", ClipProperty::LocalPosition, {{0, {0, 1, 0}}, {1, {0, 1, 0}}}});
    clip->channels.push_back({"Leg", ClipProperty::LocalEulerAngles, {{0, {0, 0, 0}}, {1, {90, 0, 0}}}});
    Entity* figure = world->CreateEntity("Figure");
    Transform& arm = world->CreateEntity("Arm", figure)->transform();
    Transform& gun = world->CreateEntity("Gun", figure)->transform();
    Entity* leg = world->CreateEntity("Leg", figure);
    ClipBinding binding;
    binding.Bind(clip);
    binding.Apply(*figure, 0);
    // Versions are taken after the first pose, which had to write the held values. From then on an
    // unchanged version means that nothing wrote the transform, which comparing values couldn't
    // show.
    const uint64_t armVersion = arm.version();
    const uint64_t gunVersion = gun.version();
    binding.Apply(*figure, 0.5f);
    EXPECT_EQ(arm.version(), armVersion);
    EXPECT_EQ(gun.version(), gunVersion);
    EXPECT_NEAR(Math::Distance(leg->transform().localEulerAngles(), Vec3(45, 0, 0)), 0, 1e-3f);

    // The held samples are still the same, so the binding can't go by them alone: it has to notice
    // that the bones no longer hold them.
    arm.SetLocalEulerAngles({0, 30, 0});
    gun.SetLocalPosition({2, 2, 2});
    binding.Apply(*figure, 0.6f);
    // The stored rotation is a normalized one, so the expected value must be normalized too to
    // match in every bit.
    EXPECT_TRUE(SameBits(arm.localRotation(), glm::normalize(Math::Euler(-50, 0, 0))));
    EXPECT_EQ(gun.localPosition(), Vec3(0, 1, 0));

    // The frame lets the removal take effect before the next pose. Arm is then turned away again,
    // because otherwise it would still hold -50 from the last pose and the check would prove
    // nothing.
    world->Destroy(leg);
    Frames(1);
    arm.SetLocalEulerAngles({0, 30, 0});
    binding.Apply(*figure, 0.7f);
    EXPECT_TRUE(SameBits(arm.localRotation(), glm::normalize(Math::Euler(-50, 0, 0))));
}

// A clip held at its end samples the same values frame after frame: a bone game code moved in
// between is posed again, by moving and held channels alike, and the others are left alone.
TEST_F(ClipPosingTest, PosesAgainWhatGameCodeMovedAtAnUnchangedTime) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "End";
    clip->length = 1;
    using P = ClipProperty;
    // Arm gets two moving channels, Gun a moving and a held one, and Hand two held ones, so each
    // mix on one bone is covered.
    clip->channels.push_back({"Arm", P::LocalEulerAngles, {{0, {-50, 0, 0}}, {1, {10, 0, 0}}}});
    clip->channels.push_back({"Arm", P::LocalPosition, {{0, {0, 1, 0}}, {1, {0, 2, 0}}}});
    clip->channels.push_back({"Gun", P::LocalScale, {{0, {1, 1, 1}}, {1, {2, 2, 2}}}});
    clip->channels.push_back({"Gun", P::LocalPosition, {{0, {0, 3, 0}}, {1, {0, 3, 0}}}});
    clip->channels.push_back({"Hand", P::LocalScale, {{0, {1, 0.5f, 1}}, {1, {1, 0.5f, 1}}}});
    clip->channels.push_back({"Hand", P::LocalEulerAngles, {{0, {0, 0, 40}}, {1, {0, 0, 40}}}});
    Entity* figure = world->CreateEntity("Figure");
    std::vector<Transform*> bones;
    for (const char* bone : {"Arm", "Gun", "Hand"}) bones.push_back(&world->CreateEntity(bone, figure)->transform());
    ClipBinding binding;
    binding.Bind(clip);
    binding.Apply(*figure, 1);
    struct Pose {
        Vec3 position, scale;
        Quat rotation;
        uint64_t version;
    };
    auto pose = [&] {
        std::vector<Pose> poses;
        for (Transform* b : bones) poses.push_back({b->localPosition(), b->localScale(), b->localRotation(), b->version()});
        return poses;
    };
    const std::vector<Pose> posed = pose();
    binding.Apply(*figure, 1);
    const std::vector<Pose> again = pose();
    // A second pose at the same time must write no bone at all, even those with moving channels.
    for (size_t i = 0; i < bones.size(); ++i) EXPECT_EQ(again[i].version, posed[i].version) << i;

    // Each move disturbs the value of one channel, some only slightly (41 against 40 degrees), and
    // leaves the bone's other channel alone.
    const std::vector<std::pair<const char*, std::function<void()>>> moves = {
        {"arm turned", [&] { bones[0]->SetLocalEulerAngles({0, 30, 0}); }},
        {"arm moved", [&] { bones[0]->SetLocalPosition({5, 5, 5}); }},
        {"gun scaled", [&] { bones[1]->SetLocalScale({3, 3, 3}); }},
        {"gun moved", [&] { bones[1]->SetLocalPosition({0, 3.5f, 0}); }},
        {"hand scaled", [&] { bones[2]->SetLocalScale({1, 1, 1}); }},
        {"hand turned", [&] { bones[2]->SetLocalEulerAngles({0, 0, 41}); }},
    };
    for (const auto& [what, move] : moves) {
        SCOPED_TRACE(what);
        move();
        binding.Apply(*figure, 1);
        const std::vector<Pose> now = pose();
        // All bones are compared with the first pose, not just the moved one, so a value left
        // unrestored or changed on a neighbour shows. Versions are left out because the move
        // itself changes them.
        for (size_t i = 0; i < bones.size(); ++i) {
            EXPECT_TRUE(Bits(now[i].position, posed[i].position)) << i;
            EXPECT_TRUE(Bits(now[i].scale, posed[i].scale)) << i;
            EXPECT_TRUE(SameBits(now[i].rotation, posed[i].rotation)) << i;
        }
    }
}

}  // namespace
}  // namespace vx::test
