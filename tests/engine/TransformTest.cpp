// World placement through a hierarchy: after any sequence of changes at any depth, every
// transform's world values are those of its locals composed from the root, whether it was marked
// by the change (inner and watched transforms) or finds out when read (unwatched leaves).
#include <glm/gtc/matrix_transform.hpp>

#include <cstring>
#include <functional>
#include <map>
#include <random>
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

Vec3 ComposedScale(const Entity& e) {
    const Vec3 local = e.transform().localScale();
    return e.parent() ? ComposedScale(*e.parent()) * local : local;
}

void ExpectPlacedAsComposed(const Entity& e, const std::string& step) {
    // The scale first: it can be asked for before anything else has brought the placement up to date.
    const Vec3 scale = e.transform().lossyScale();
    const Vec3 wantScale = ComposedScale(e);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(scale[i], wantScale[i], 1e-5f) << e.Path() << " after " << step;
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

// The written-out forms must give the full products' values exactly, not nearly: the world
// placements feed physics and the recorded bot runs, which compare bit for bit.
TEST_F(TransformTest, WorldMatrixIsExactlyTheFullProduct) {
    struct Local {
        Vec3 position;
        Vec3 euler;
        Vec3 scale;
    };
    const std::vector<Local> locals = {
        {{3.25f, -1.5f, 0.125f}, {10, 20, 30}, {1, 1, 1}},
        {{0.1f, 0.7f, -2.3f}, {-45, 170, 5}, {0.5f, 2, 1.5f}},
        {{-7, 0.333f, 1e-3f}, {89, -89, 1}, {-1, 1, 1}},  // a mirror
        {{12.5f, 3, -0.01f}, {0.3f, 0.7f, 359}, {3, 3, 3}},
    };
    for (size_t i = 0; i < locals.size(); ++i) {
        // The same locals on root, arm, hand and finger in turn, so every depth sees every kind.
        Entity* chain[] = {root, arm, hand, finger};
        for (size_t d = 0; d < 4; ++d) {
            const Local& l = locals[(i + d) % locals.size()];
            chain[d]->transform().SetLocalPosition(l.position);
            chain[d]->transform().SetLocalEulerAngles(l.euler);
            chain[d]->transform().SetLocalScale(l.scale);
        }
        for (Entity* e : All()) {
            const Mat4 want = Composed(*e);
            const Mat4& got = e->transform().localToWorld();
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r) EXPECT_EQ(got[c][r], want[c][r]) << e->Path() << " case " << i << " [" << c << "][" << r << "]";
            EXPECT_EQ(e->transform().position(), Vec3(want[3])) << e->Path() << " case " << i;
        }
    }
}

// The world rotation as glm forms it, a normalised product at each step down from the root.
Quat FormedRotation(const Entity& e) {
    const Quat local = e.transform().localRotation();
    return e.parent() ? glm::normalize(FormedRotation(*e.parent()) * local) : local;
}

template <typename T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void ExpectExactly(const Entity& e, const std::string& step) {
    const Transform& t = e.transform();
    EXPECT_TRUE(SameBits(t.lossyScale(), ComposedScale(e))) << e.Path() << " scale after " << step;
    EXPECT_TRUE(SameBits(t.rotation(), FormedRotation(e))) << e.Path() << " rotation after " << step;
    const Mat4 want = Composed(e);
    EXPECT_TRUE(SameBits(t.position(), Vec3(want[3]))) << e.Path() << " position after " << step;
    const Mat4& got = t.localToWorld();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_EQ(got[c][r], want[c][r]) << e.Path() << " after " << step << " [" << c << "][" << r << "]";
}

// Positions, rotations and scales are brought up to date on their own, the matrix's turned
// columns only when the matrix is read: whatever is read first, and at whatever depth, every
// value must be the one the full products give.
TEST_F(TransformTest, EveryReadOrderGivesTheExactValues) {
    struct Order {
        std::string name;
        std::function<void()> read;
    };
    const std::vector<Order> orders = {
        {"deepest position first", [&] { finger->transform().position(); }},
        {"deepest rotation first", [&] { finger->transform().rotation(); }},
        {"middle scale, then its leaf's position", [&] {
             hand->transform().lossyScale();
             handMesh->transform().position();
         }},
        {"middle position, then the deepest matrix", [&] {
             arm->transform().position();
             finger->transform().localToWorld();
         }},
        {"root matrix, then the leaves' rotations", [&] {
             root->transform().localToWorld();
             armMesh->transform().rotation();
             handMesh->transform().rotation();
         }},
        {"nothing read before", [] {}},
    };
    Entity* chain[] = {root, arm, hand, finger, armMesh, handMesh};
    for (int round = 0; round < 40; ++round) {
        const Order& o = orders[static_cast<size_t>(round) % orders.size()];
        // Random locals, some of them mirrored, at a random set of depths.
        for (Entity* e : chain) {
            if (Random::Range(0, 3) == 0) continue;
            Transform& t = e->transform();
            t.SetLocalPosition(Random::InsideUnitSphere() * 20.0f);
            t.SetLocalRotation(Random::Rotation());
            t.SetLocalScale({Random::Range(0.2f, 3.0f), Random::Range(0.2f, 3.0f) * (round % 5 == 0 ? -1.0f : 1.0f),
                             Random::Range(0.2f, 3.0f)});
        }
        o.read();
        for (Entity* e : All()) ExpectExactly(*e, o.name + " in round " + std::to_string(round));
    }
}

bool Within(const Entity* e, const Entity* above) {
    for (; e; e = e->parent())
        if (e == above) return true;
    return false;
}

// A figure-like tree (a root, a spine of several levels, limbs of several levels, leaves) under
// random changes, reads, watchers coming and going and parts moving to other parents. After
// every step, against a model of what each watcher must have heard (each change of its own, and
// the first change above it since it or something below it was last read), every watcher's
// count, and at each read the exact values; a transform whose world placement moved since its
// last read must show a new version.
TEST_F(TransformTest, RandomChangesReadsWatchersAndMovesKeepEveryValueExact) {
    std::vector<Entity*> parts = {world->CreateEntity("figure")};
    auto grow = [&](const std::string& name, Entity* under) {
        Entity* e = world->CreateEntity(name, under);
        e->transform().SetLocalPosition({0.1f * static_cast<float>(parts.size()), 0.5f, -0.25f});
        parts.push_back(e);
        return e;
    };
    Entity* spine = grow("spine", parts[0]);
    Entity* chest = grow("chest", spine);
    Entity* neck = grow("neck", chest);
    grow("head", neck);
    for (const char* side : {"L", "R"}) {
        Entity* upper = grow(std::string("upperArm") + side, chest);
        Entity* lower = grow(std::string("lowerArm") + side, upper);
        Entity* hand = grow(std::string("hand") + side, lower);
        grow(std::string("mesh") + side, hand);
        Entity* leg = grow(std::string("leg") + side, parts[0]);
        grow(std::string("foot") + side, leg);
    }
    grow("weapon", chest);
    grow("other", nullptr);

    std::mt19937 rng(77);
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    std::vector<CountingWatcher> watchers(parts.size());
    std::vector<bool> watched(parts.size(), false);
    std::vector<int> heard(parts.size(), 0);        // what the model says each watcher heard
    std::vector<bool> upToDate(parts.size(), false);  // read (itself or below) since changed
    std::map<const Entity*, std::pair<uint64_t, Mat4>> lastRead;

    auto index = [&](const Entity* e) {
        for (size_t i = 0; i < parts.size(); ++i)
            if (parts[i] == e) return i;
        return parts.size();
    };
    auto readAndCheck = [&](Entity* e, const std::string& step) {
        ExpectExactly(*e, step);
        for (const Entity* a = e; a; a = a->parent()) upToDate[index(a)] = true;
        const Mat4 now = e->transform().localToWorld();
        if (auto it = lastRead.find(e); it != lastRead.end() && it->second.second != now)
            EXPECT_NE(e->transform().version(), it->second.first) << e->Path() << " moved unseen at " << step;
        lastRead[e] = {e->transform().version(), now};
    };
    auto changed = [&](Entity* x) {  // the model: x changed itself
        for (size_t i = 0; i < parts.size(); ++i) {
            if (!Within(parts[i], x)) continue;
            if (watched[i] && (parts[i] == x || upToDate[i])) ++heard[i];
            upToDate[i] = false;
        }
    };

    for (int step = 0; step < 600; ++step) {
        const size_t i = pick(parts.size());
        Entity* e = parts[i];
        Transform& t = e->transform();
        std::string name = "step " + std::to_string(step) + " on " + e->name;
        switch (pick(8)) {
            case 0:
                name += " moved";
                changed(e);
                t.SetLocalPosition({uniform(-3, 3), uniform(-3, 3), uniform(-3, 3)});
                break;
            case 1:
                name += " turned";
                changed(e);
                t.SetLocalEulerAngles({uniform(-180, 180), uniform(-180, 180), uniform(-180, 180)});
                break;
            case 2:
                name += " scaled";
                changed(e);
                t.SetLocalScale({uniform(0.5f, 2), uniform(0.5f, 2) * (pick(6) == 0 ? -1.0f : 1.0f), uniform(0.5f, 2)});
                break;
            case 3:
            case 4:
                name += " read";
                readAndCheck(e, name);
                break;
            case 5:
                name += watched[i] ? " unwatched" : " watched";
                t.SetWatcher(watched[i] ? nullptr : &watchers[i]);
                watched[i] = !watched[i];
                break;
            case 6: {
                // Under another part that is not below it (or made a root), locals kept: its world
                // values are read first, then it changes.
                Entity* to = parts[pick(parts.size())];
                if (Within(to, e)) to = nullptr;
                if (to == e->parent()) break;
                name += " moved under " + (to ? to->name : std::string("nothing"));
                for (const Entity* a = e; a; a = a->parent()) upToDate[index(a)] = true;
                changed(e);
                e->SetParent(to, false);
                break;
            }
            default:
                name += ", all read";
                for (Entity* p : parts) readAndCheck(p, name);
                break;
        }
        for (size_t w = 0; w < parts.size(); ++w)
            ASSERT_EQ(watchers[w].changes, heard[w]) << parts[w]->Path() << "'s watcher after " << name;
    }
    for (size_t w = 0; w < parts.size(); ++w)
        if (watched[w]) parts[w]->transform().SetWatcher(nullptr);
}

TEST_F(TransformTest, LongChainIsExactAtTheBottom) {
    // Far deeper than any figure, moved at the top and in the middle between reads.
    std::vector<Entity*> links = {root};
    for (int i = 0; i < 40; ++i) {
        Entity* e = world->CreateEntity("link" + std::to_string(i), links.back());
        e->transform().SetLocalPosition({0.25f, 1.0f, -0.5f});
        e->transform().SetLocalEulerAngles({3.0f, 7.0f * static_cast<float>(i), -2.0f});
        e->transform().SetLocalScale({1.01f, 0.99f, 1.0f});
        links.push_back(e);
    }
    ExpectExactly(*links.back(), "built");
    root->transform().SetPosition({5, -3, 2});
    links[20]->transform().SetLocalEulerAngles({0, 45, 0});
    EXPECT_TRUE(SameBits(links.back()->transform().position(), Vec3(Composed(*links.back())[3])));
    for (Entity* e : links) ExpectExactly(*e, "moved");
}

TEST_F(TransformTest, LocalRotationIsNormalisedAsGlmDoes) {
    Transform& t = finger->transform();
    const std::vector<Quat> given = {
        {1, 0, 0, 0},   {2, 0, 0, 0},       {0.3f, -0.4f, 1.2f, 7},  {1e-20f, 1e-20f, 0, 0},
        {0, 0, 0, 0},   {1e20f, 3e19f, 0, 1}, {-0.5f, 0.5f, -0.5f, 0.5f},
    };
    for (const Quat& q : given) {
        t.SetLocalRotation(q);
        EXPECT_TRUE(SameBits(t.localRotation(), glm::normalize(q))) << q.w << " " << q.x << " " << q.y << " " << q.z;
    }
}

TEST_F(TransformTest, WorldValuesFollowReparentingAndRemoval) {
    Entity* other = world->CreateEntity("other");
    other->transform().SetPosition({10, 0, 0});
    other->transform().SetLocalEulerAngles({0, 45, 0});
    other->transform().SetLocalScale({2, 2, 2});
    for (Entity* e : All()) e->transform().position();  // everything read and up to date

    struct Step {
        std::string name;
        std::function<void()> change;
    };
    const std::vector<Step> steps = {
        {"hand under another root, world kept", [&] { hand->SetParent(other); }},
        {"new parent moved", [&] { other->transform().SetPosition({-3, 2, 1}); }},
        {"old parent moved", [&] { arm->transform().SetLocalPosition({0, 4, 0}); }},
        {"hand back, locals kept", [&] { hand->SetParent(arm, false); }},
        {"hand made a root", [&] { hand->SetParent(nullptr); }},
        {"leaf under the hand mesh", [&] { finger->SetParent(handMesh); }},
        {"hand turned with its new grandchild", [&] { hand->transform().SetLocalEulerAngles({0, 0, 60}); }},
        {"finger's parent removed", [&] {
             finger->SetParent(armMesh);
             world->DestroyImmediate(handMesh);
             handMesh = nullptr;
         }},
        {"hand moved after losing its child", [&] { hand->transform().SetPosition({1, 1, 1}); }},
        {"arm mesh moved with the finger below", [&] { armMesh->transform().SetLocalPosition({0, 0, 3}); }},
    };
    for (const Step& s : steps) {
        s.change();
        for (Entity* e : {root, arm, hand, finger, armMesh, handMesh, other})
            if (e) ExpectPlacedAsComposed(*e, s.name);
    }
}

TEST_F(TransformTest, PlacingByWorldPositionFollowsTheParentsMoves) {
    // Each change moves the hand's world placement some other way; the finger placed by world
    // position afterwards must land there, not where the hand's old placement would put it.
    struct Step {
        std::string name;
        std::function<void()> change;
    };
    const std::vector<Step> steps = {
        {"nothing changed", [] {}},
        {"hand moved", [&] { hand->transform().SetLocalPosition({1, 2, 3}); }},
        {"hand turned", [&] { hand->transform().SetLocalEulerAngles({0, 90, 0}); }},
        {"hand scaled", [&] { hand->transform().SetLocalScale({2, 0.5f, 1}); }},
        {"root moved", [&] { root->transform().SetPosition({-5, 0, 5}); }},
        {"arm turned", [&] { arm->transform().SetLocalEulerAngles({30, 0, 0}); }},
        {"finger moved to the arm", [&] { finger->SetParent(arm, false); }},
    };
    const Vec3 target(4, -2, 7);
    for (const Step& s : steps) {
        s.change();
        finger->transform().SetPosition(target);
        const Vec3 got = finger->transform().position();
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], target[i], 1e-4f) << s.name;
    }
}

TEST_F(TransformTest, WatcherHearsOfChangesAboveAfterEachRead) {
    Transform& mesh = handMesh->transform();
    CountingWatcher watcher;
    mesh.SetWatcher(&watcher);
    mesh.position();

    // Up to date: the first change above tells it; while out of date, further ones need not.
    root->transform().SetPosition({1, 0, 0});
    EXPECT_EQ(watcher.changes, 1);
    arm->transform().SetLocalPosition({0, 3, 0});
    hand->transform().SetLocalEulerAngles({0, 20, 0});
    const uint64_t version = mesh.version();
    ExpectPlacedAsComposed(*handMesh, "moved above while watched");

    // Read again: the next change above, at any depth, is told and moves the version on.
    for (Entity* above : {hand, arm, root}) {
        mesh.position();
        const int before = watcher.changes;
        above->transform().SetLocalScale({1, 1.5f, 1});
        EXPECT_EQ(watcher.changes, before + 1) << above->name;
        above->transform().SetLocalScale({1, 1, 1});
    }
    EXPECT_NE(mesh.version(), version);

    // Its own changes are told every time, read or not.
    const int before = watcher.changes;
    mesh.SetLocalPosition({0, 1, 0});
    mesh.SetLocalPosition({0, 2, 0});
    EXPECT_EQ(watcher.changes, before + 2);
    ExpectPlacedAsComposed(*handMesh, "moved itself");
    mesh.SetWatcher(nullptr);
}

// Of many children, only those with children or a watcher are told of a change above; the
// rest find out when read. Children come, go, gain watchers and children in any order: after
// each step a move of their parent must still reach every watcher once and place everyone right.
TEST_F(TransformTest, ChangesReachTheRightChildrenAsTheyComeAndGo) {
    Entity* crowd = world->CreateEntity("crowd");
    std::vector<Entity*> kids;
    for (int i = 0; i < 8; ++i) {
        kids.push_back(world->CreateEntity("kid" + std::to_string(i), crowd));
        kids.back()->transform().SetLocalPosition({static_cast<float>(i), 0, 1});
    }
    CountingWatcher watchers[8];
    std::vector<bool> watched(8, false);
    auto watch = [&](int i) {
        kids[i]->transform().SetWatcher(&watchers[i]);
        watched[i] = true;
    };
    auto unwatch = [&](int i) {
        kids[i]->transform().SetWatcher(nullptr);
        watched[i] = false;
    };
    Entity* other = world->CreateEntity("other");
    struct Step {
        std::string name;
        std::function<void()> change;
    };
    const std::vector<Step> steps = {
        {"last child watched", [&] { watch(7); }},
        {"first child watched", [&] { watch(0); }},
        {"a middle child gains a child", [&] { world->CreateEntity("grandchild", kids[4])->transform().SetLocalPosition({0, 2, 0}); }},
        {"a watched child removed", [&] {
             unwatch(0);
             world->DestroyImmediate(kids[0]);
             kids[0] = nullptr;
         }},
        {"an unwatched leaf removed", [&] {
             world->DestroyImmediate(kids[2]);
             kids[2] = nullptr;
         }},
        {"two more watched, out of order", [&] {
             watch(6);
             watch(1);
         }},
        {"a watched child leaves for another parent", [&] { kids[6]->SetParent(other, false); }},
        {"it comes back", [&] { kids[6]->SetParent(crowd, false); }},
        {"the child with a child removed", [&] {
             world->DestroyImmediate(kids[4]);
             kids[4] = nullptr;
         }},
        {"a watcher taken off", [&] { unwatch(7); }},
        {"a new child with a watcher joins", [&] {
             kids[0] = world->CreateEntity("newcomer");
             watch(0);
             kids[0]->SetParent(crowd, false);
         }},
    };
    for (const Step& s : steps) {
        s.change();
        for (Entity* e : kids)
            if (e) e->transform().position();  // all read: every watcher hears of the next change
        std::vector<int> before(8);
        for (int i = 0; i < 8; ++i) before[i] = watchers[i].changes;
        crowd->transform().SetLocalEulerAngles({0, static_cast<float>(before[0] * 10 + 15), 0});
        for (int i = 0; i < 8; ++i) {
            if (!kids[i]) continue;
            const bool hears = watched[i] && kids[i]->parent() == crowd;
            EXPECT_EQ(watchers[i].changes, before[i] + (hears ? 1 : 0)) << kids[i]->name << " after " << s.name;
            ExpectExactly(*kids[i], s.name);
            for (const auto& child : kids[i]->children()) ExpectExactly(*child, s.name);
        }
    }
    for (int i = 0; i < 8; ++i)
        if (kids[i] && watched[i]) unwatch(i);
}

}  // namespace
}  // namespace vx::test
