// A binding given its figure's watch skips the bones nothing else wrote since its last pose; it
// must pose exactly as one that reads every bone each time, whatever happens to the bones between
// two poses.
#include <cstring>
#include <functional>
#include <string>

#include "engine/Entity.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/PoseWatch.h"
#include "support/TestWorld.h"

namespace vx::test {
namespace {

template <class T>
bool Bits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

constexpr const char* kBones[] = {"Hip", "Hip/Spine", "Hip/Spine/Arm", "Hip/Spine/Arm/Gun", "Head"};

std::shared_ptr<AnimationClip> Clip(const char* name, float turn) {
    using P = ClipProperty;
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = 1;
    auto channel = [&](const char* path, P property, std::vector<ClipKey> keys) {
        clip->channels.push_back({path, property, std::move(keys)});
    };
    // Held and moving channels of every kind, on the root and on bones below one another.
    channel("", P::LocalEulerAngles, {{0, {0, turn, 0}}, {1, {0, turn, 0}}});
    channel("Hip", P::LocalPosition, {{0, {0, 1, 0}}, {0.5f, {0, 1.1f, 0}}, {1, {0, 1, 0}}});
    channel("Hip", P::LocalEulerAngles, {{0, {turn, 0, 0}}, {1, {-turn, 0, 0}}});
    channel("Hip/Spine", P::LocalEulerAngles, {{0, {10, turn, 0}}, {1, {10, turn, 0}}});
    channel("Hip/Spine", P::LocalScale, {{0, {1, 1, 1}}, {1, {1, 1.5f, 1}}});
    channel("Hip/Spine/Arm", P::LocalEulerAngles, {{0, {0, 0, 40}}, {1, {0, 0, 40}}});
    channel("Hip/Spine/Arm", P::LocalPosition, {{0, {0.3f, 0, 0}}, {1, {0.3f, 0, 0}}});
    channel("Hip/Spine/Arm/Gun", P::LocalScale, {{0, {1, 2, 1}}, {1, {1, 2, 1}}});
    channel("Hip/Spine/Arm/Gun", P::LocalEulerAngles, {{0, {0, 0, 0}}, {1, {0, 0, 0}}});
    channel("Head", P::LocalEulerAngles, {{0, {0, -turn, 0}}, {0.5f, {5, turn, 0}}, {1, {0, -turn, 0}}});
    return clip;
}

// One figure posed with the watch, one (the reference) by a binding that reads every bone each
// time, and a mirror posed through the transforms' setters, channel by channel; the same things
// happen to all three.
class PoseWatchTest : public WorldTest {
protected:
    struct Figure {
        Entity* root = nullptr;
        ClipBinding walk, turn;
        Transform* bones[std::size(kBones) + 1] = {};  // the root first; null once removed
        Transform* Bone(size_t i) const { return bones[i]; }
    };
    static constexpr size_t kBoneCount = std::size(kBones) + 1;

    PoseWatchTest() {
        for (Figure* f : {&watched, &reference, &mirror}) {
            f->root = world->CreateEntity("Figure");
            Entity* hip = world->CreateEntity("Hip", f->root);
            Entity* spine = world->CreateEntity("Spine", hip);
            world->CreateEntity("Gun", world->CreateEntity("Arm", spine));
            world->CreateEntity("Head", f->root);
            for (size_t i = 0; i < kBoneCount; ++i)
                f->bones[i] = &(i == 0 ? f->root : f->root->FindDescendantPath(kBones[i - 1]))->transform();
            f->walk.Bind(walkClip);
            f->turn.Bind(turnClip);
        }
    }

    // Poses all three; compares every bone with the mirror's bit for bit, and which bones the
    // pose wrote with the reference.
    void Pose(ClipBinding Figure::*binding, float t, PoseWatch* watch) {
        uint64_t before[2][kBoneCount];
        Figure* figures[2] = {&watched, &reference};
        for (int f = 0; f < 2; ++f)
            for (size_t i = 0; i < kBoneCount; ++i)
                before[f][i] = figures[f]->Bone(i) ? figures[f]->Bone(i)->version() : 0;
        (watched.*binding).Apply(*watched.root, t, watch);
        (reference.*binding).Apply(*reference.root, t);
        for (const ClipChannel& ch : (mirror.*binding).clip()->channels) {
            size_t i = 0;
            while (i + 1 < kBoneCount && ch.path != kBones[i]) ++i;
            Transform* bone = ch.path.empty() ? mirror.Bone(0) : mirror.Bone(i + 1);
            if (!bone) continue;
            const Vec3 value = ch.SampleVector(t);
            if (ch.property == ClipProperty::LocalPosition) bone->SetLocalPosition(value);
            if (ch.property == ClipProperty::LocalEulerAngles) bone->SetLocalEulerAngles(value);
            if (ch.property == ClipProperty::LocalScale) bone->SetLocalScale(value);
        }
        for (size_t i = 0; i < kBoneCount; ++i) {
            SCOPED_TRACE(i == 0 ? "root" : kBones[i - 1]);
            const Transform* got = watched.Bone(i);
            const Transform* want = mirror.Bone(i);
            ASSERT_EQ(got == nullptr, want == nullptr);
            if (!got) continue;
            EXPECT_TRUE(Bits(got->localPosition(), want->localPosition()));
            EXPECT_TRUE(Bits(got->localRotation(), want->localRotation()));
            EXPECT_TRUE(Bits(got->localScale(), want->localScale()));
            EXPECT_EQ(got->version() != before[0][i], reference.Bone(i)->version() != before[1][i])
                << "written by one pose only";
        }
    }

    std::shared_ptr<AnimationClip> walkClip = Clip("Walk", 30), turnClip = Clip("Turn", -70);
    Figure watched, reference, mirror;
    Figure* all[3] = {&watched, &reference, &mirror};
};

// Whatever happens to the bones between two poses, the watched pose is the reference's.
TEST_F(PoseWatchTest, PosesAsReadingEveryBoneWouldWhateverHappenedBetween) {
    PoseWatch watch;
    // Applied to both figures alike; `bone` is the index in Figure::Bone.
    const std::vector<std::pair<std::string, std::function<void(Figure&)>>> happenings = {
        {"nothing", [](Figure&) {}},
        {"a held turn turned", [](Figure& f) { f.Bone(2)->SetLocalEulerAngles({0, 5, 0}); }},
        {"a held turn written with what it holds", [](Figure& f) { f.Bone(2)->SetLocalRotation(f.Bone(2)->localRotation()); }},
        {"a moving turn turned", [](Figure& f) { f.Bone(5)->SetLocalEulerAngles({1, 2, 3}); }},
        {"a moving position moved", [](Figure& f) { f.Bone(1)->SetLocalPosition({4, 4, 4}); }},
        {"a held position moved", [](Figure& f) { f.Bone(3)->SetLocalPosition({0, 0, 0}); }},
        {"a held scale scaled", [](Figure& f) { f.Bone(4)->SetLocalScale({1, 1, 1}); }},
        {"a moving scale scaled", [](Figure& f) { f.Bone(2)->SetLocalScale({2, 2, 2}); }},
        {"the root placed by world values", [](Figure& f) {
             f.root->transform().SetPosition({3, 0, 1});
             f.root->transform().SetRotation(Math::Euler(0, 45, 0));
         }},
        {"a bone aimed", [](Figure& f) { f.Bone(3)->LookAt({10, 2, 5}); }},
        {"a bone turned about its own axes", [](Figure& f) { f.Bone(2)->Rotate({0, 0, 15}); }},
        {"a bone moved to another parent", [](Figure& f) { f.Bone(4)->entity()->SetParent(f.root, true); }},
        {"a bone back under its parent", [](Figure& f) { f.Bone(4)->entity()->SetParent(f.Bone(3)->entity(), false); }},
        {"several bones written", [](Figure& f) {
             for (size_t i = 0; i < kBoneCount; ++i) f.Bone(i)->Translate({0, 0.25f, 0});
         }},
    };
    float t = 0;
    for (const auto& [what, happen] : happenings) {
        SCOPED_TRACE(what);
        for (int frame = 0; frame < 3; ++frame) {
            if (frame == 1)
                for (Figure* f : all) happen(*f);
            t += 0.07f;
            Pose(&Figure::walk, t, &watch);
        }
    }
    // A pose at an unchanged time after a write: moving channels sample what they left before.
    for (Figure* f : all) f->Bone(5)->SetLocalEulerAngles({9, 9, 9});
    Pose(&Figure::walk, t, &watch);
    Pose(&Figure::walk, t, &watch);
}

// Another pose of the same figure (a state's clip after another's), a pose without the watch and
// a figure's watch let go of: the next pose looks at every bone again.
TEST_F(PoseWatchTest, AnotherPoseBetweenOrAWatchLetGoMakesThePoseLookAgain) {
    PoseWatch watch;
    const std::vector<std::pair<std::string, std::function<void()>>> betweens = {
        {"the other clip posed", [&] { Pose(&Figure::turn, 0.4f, &watch); }},
        {"the other clip posed twice", [&] {
             Pose(&Figure::turn, 0.4f, &watch);
             Pose(&Figure::turn, 0.5f, &watch);
         }},
        {"the other clip posed without the watch", [&] { Pose(&Figure::turn, 0.45f, nullptr); }},
        {"the watch let go", [&] {
             watch.Release();
             for (Figure* f : all) f->Bone(2)->SetLocalEulerAngles({0, 5, 0});
         }},
        {"the watch let go, then the other clip", [&] {
             watch.Release();
             Pose(&Figure::turn, 0.3f, &watch);
         }},
    };
    for (const auto& [what, between] : betweens) {
        SCOPED_TRACE(what);
        Pose(&Figure::walk, 0.2f, &watch);
        Pose(&Figure::walk, 0.2f, &watch);
        between();
        Pose(&Figure::walk, 0.2f, &watch);
        Pose(&Figure::walk, 0.25f, &watch);
    }
}

// Bones removed between poses leave the others posed, and the figure's pose goes on without them;
// a binding of the same figure made afresh (bound again) poses it from the start.
TEST_F(PoseWatchTest, RemovedBonesAndABindingMadeAfreshPoseAsTheReference) {
    PoseWatch watch;
    Pose(&Figure::walk, 0.1f, &watch);
    std::vector<Entity*> newcomers;
    // The head (a moving turn), the gun (held), then the arm above where the gun was.
    for (size_t bone : {5u, 4u, 3u}) {
        SCOPED_TRACE(bone);
        for (Figure* f : all) {
            world->DestroyImmediate(f->Bone(bone)->entity());
            f->bones[bone] = nullptr;
        }
        // New objects may take the place of those gone: the pose must not write them.
        for (int i = 0; i < 6; ++i) newcomers.push_back(world->CreateEntity("Newcomer"));
        Pose(&Figure::walk, 0.2f, &watch);
        Pose(&Figure::walk, 0.3f, &watch);
        // Objects ended elsewhere make the binding look for its bones again.
        world->DestroyImmediate(world->CreateEntity("Elsewhere"));
        for (Figure* f : all) f->Bone(2)->SetLocalEulerAngles({0, 5, 0});
        Pose(&Figure::walk, 0.3f, &watch);
        for (const Entity* e : newcomers) {
            EXPECT_EQ(e->transform().localPosition(), Vec3(0));
            EXPECT_EQ(e->transform().localRotation(), Math::kIdentity);
            EXPECT_EQ(e->transform().localScale(), Vec3(1));
        }
    }
    for (Figure* f : all) f->walk.Bind(turnClip);
    Pose(&Figure::walk, 0.3f, &watch);
    Pose(&Figure::walk, 0.35f, &watch);
}

// Two watches over the same bones (two animators on one figure): the bones belong to the first,
// and the second's pose reads them each time, seeing what the first wrote.
TEST_F(PoseWatchTest, BonesClaimedByAnotherWatchAreAlwaysRead) {
    PoseWatch first, second;
    for (int frame = 0; frame < 6; ++frame) {
        SCOPED_TRACE(frame);
        const float t = 0.1f * static_cast<float>(frame);
        Pose(&Figure::walk, t, &first);
        Pose(&Figure::turn, t, &second);
        if (frame == 3)
            for (Figure* f : all) f->Bone(2)->SetLocalEulerAngles({0, 5, 0});
    }
}

// Two channels writing one value of one bone: each pose writes both, as without the watch.
TEST_F(PoseWatchTest, ChannelsWritingOneValueOfABonePoseAsTheReference) {
    // A held turn after another held one, and after a moving one (the head's).
    for (auto* clip : {walkClip.get(), turnClip.get()})
        for (const char* path : {"Hip/Spine", "Head"})
            clip->channels.push_back({path, ClipProperty::LocalEulerAngles, {{0, {0, 0, 20}}, {1, {0, 0, 20}}}});
    PoseWatch watch;
    for (int frame = 0; frame < 4; ++frame) Pose(&Figure::walk, 0.1f * static_cast<float>(frame), &watch);
}

}  // namespace
}  // namespace vx::test
