// World placement through a hierarchy: after any sequence of changes at any depth, every
// transform's world values are those of its locals composed from the root, whether it was marked
// by the change (inner and watched transforms) or finds out when read (unwatched leaves).
#include <glm/gtc/matrix_transform.hpp>

#include <functional>
#include <string>
#include <vector>

#include "support/TestWorld.h"

namespace vx::test {
namespace {

// The placement composed the long way, by full matrix products from the root down.
Mat4 Composed(const Entity& e) {
    const Transform& t = e.transform();
    const Mat4 local = glm::translate(Mat4(1), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                       glm::scale(Mat4(1), t.localScale());
    return e.parent() ? Composed(*e.parent()) * local : local;
}

Quat ComposedRotation(const Entity& e) {
    const Quat local = e.transform().localRotation();
    return e.parent() ? ComposedRotation(*e.parent()) * local : local;
}

void ExpectPlacedAsComposed(const Entity& e, const std::string& step) {
    const Mat4 want = Composed(e);
    const Mat4& got = e.transform().localToWorld();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(got[c][r], want[c][r], 1e-4f) << e.Path() << " after " << step;
    const Quat q = ComposedRotation(e);
    EXPECT_NEAR(std::fabs(glm::dot(e.transform().rotation(), glm::normalize(q))), 1.0f, 1e-5f) << e.Path() << " after " << step;
}

class CountingWatcher : public TransformWatcher {
public:
    void TransformChanged(Transform&) override { ++changes; }
    void TransformDestroyed(Transform&) override {}
    int changes = 0;
};

class TransformTest : public WorldTest {
protected:
    // root / arm / hand / finger, and a mesh leaf on each of arm and hand.
    void SetUp() override {
        root = world->CreateEntity("root");
        arm = world->CreateEntity("arm", root);
        hand = world->CreateEntity("hand", arm);
        finger = world->CreateEntity("finger", hand);
        armMesh = world->CreateEntity("armMesh", arm);
        handMesh = world->CreateEntity("handMesh", hand);
        arm->transform().SetLocalPosition({0, 1, 0});
        hand->transform().SetLocalPosition({0, 0, 2});
        finger->transform().SetLocalPosition({0.5f, 0, 0});
        armMesh->transform().SetLocalPosition({0, 0.5f, 0});
        handMesh->transform().SetLocalScale({1, 2, 1});
    }
    std::vector<Entity*> All() const { return {root, arm, hand, finger, armMesh, handMesh}; }

    Entity* root = nullptr;
    Entity* arm = nullptr;
    Entity* hand = nullptr;
    Entity* finger = nullptr;
    Entity* armMesh = nullptr;
    Entity* handMesh = nullptr;
};

TEST_F(TransformTest, WorldValuesFollowEveryChangeAtEveryDepth) {
    struct Step {
        std::string name;
        std::function<void()> change;
        std::vector<Entity*> readAfter;  // what is read before the next change (not always all)
    };
    const std::vector<Step> steps = {
        {"root moved", [&] { root->transform().SetPosition({3, 0, -1}); }, {finger}},
        {"arm turned", [&] { arm->transform().SetLocalEulerAngles({0, 90, 0}); }, {handMesh}},
        {"root turned, nothing read", [&] { root->transform().SetLocalEulerAngles({30, 0, 0}); }, {}},
        {"hand scaled", [&] { hand->transform().SetLocalScale({2, 1, 1}); }, {armMesh, handMesh}},
        {"mesh moved itself", [&] { handMesh->transform().SetLocalPosition({1, 1, 1}); }, {handMesh}},
        {"root moved twice", [&] {
             root->transform().SetPosition({0, 5, 0});
             root->transform().Translate({1, 0, 0}, true);
         }, {root}},
        {"leaf moved to another parent", [&] { handMesh->SetParent(arm, false); }, {handMesh, finger}},
        {"root turned again", [&] { root->transform().Rotate({0, 0, 45}); }, {}},
    };
    for (const Step& s : steps) {
        s.change();
        for (Entity* e : s.readAfter) ExpectPlacedAsComposed(*e, s.name);
    }
    for (Entity* e : All()) ExpectPlacedAsComposed(*e, "all steps");
}

TEST_F(TransformTest, LeafThatMissedChangesIsRightOnceItHasChildrenOrAWatcher) {
    for (Entity* e : All()) e->transform().position();  // everything read and up to date
    root->transform().SetPosition({0, 0, 7});            // the leaves are not told

    // A child joins a leaf that has not been read since: the child sees the new placement.
    Entity* nail = world->CreateEntity("nail", armMesh);
    nail->transform().SetLocalPosition({0, 0, 1});
    ExpectPlacedAsComposed(*nail, "child joined");

    // A watcher on a leaf that missed a change: the leaf reads right, and later changes above it
    // reach the watcher and move its version on.
    Transform& mesh = handMesh->transform();
    const uint64_t unwatched = mesh.version();
    root->transform().SetPosition({0, 0, 9});
    CountingWatcher watcher;
    mesh.SetWatcher(&watcher);
    EXPECT_NE(mesh.version(), unwatched);  // the missed change shows in the version it now watches
    ExpectPlacedAsComposed(*handMesh, "watched");
    const uint64_t before = mesh.version();
    arm->transform().SetLocalPosition({0, 2, 0});
    EXPECT_EQ(watcher.changes, 1);
    EXPECT_NE(mesh.version(), before);
    ExpectPlacedAsComposed(*handMesh, "moved while watched");
    root->transform().SetPosition({1, 1, 1});
    EXPECT_EQ(watcher.changes, 2);
    ExpectPlacedAsComposed(*handMesh, "moved again while watched");
    mesh.SetWatcher(nullptr);

    // The nail's parent, a leaf until then, is told of changes above it now.
    root->transform().SetPosition({-4, 0, 0});
    ExpectPlacedAsComposed(*nail, "moved with a child");
    ExpectPlacedAsComposed(*armMesh, "moved with a child");
}

}  // namespace
}  // namespace vx::test
