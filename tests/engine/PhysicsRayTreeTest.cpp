#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "engine/Random.h"
#include "engine/physics/RayTree.h"

namespace vx::physics {
namespace {

// The segment's entry into and exit from a box, in double precision, for reference.
bool Slab(const Vec3& o, const Vec3& d, const Bounds& b, double reach, double& enter, double& leave) {
    enter = 0;
    leave = reach;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) {
            if (o[i] < b.lo[i] || o[i] > b.hi[i]) return false;
            continue;
        }
        double t0 = (double(b.lo[i]) - o[i]) / d[i], t1 = (double(b.hi[i]) - o[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    return true;
}

Bounds BoxAround(const Vec3& centre, const Vec3& half) { return {centre - half, centre + half}; }

struct Layout {
    const char* what;
    std::function<std::vector<Bounds>()> make;
};

// Every box the segment clearly crosses is visited, none it clearly misses, each at most once;
// a nearest-first walk that shrinks its reach still finds the nearest entry. With `layers` (by
// item), rays also mask out some layers, and boxes on those are never visited.
void ExpectCastsAgreeWithEveryBox(const std::vector<Bounds>& boxes, const RayTree& tree, float extent,
                                  const std::vector<uint32_t>& layers = {}) {
    for (int r = 0; r < 300; ++r) {
        SCOPED_TRACE("ray " + std::to_string(r));
        Vec3 origin = Random::InsideUnitSphere() * extent;
        Vec3 direction = glm::normalize(Random::InsideUnitSphere() + Vec3(1e-3f, 0, 0));
        if (r % 5 == 0) {  // along an axis
            direction = Vec3(0);
            direction[r % 3] = r % 2 ? 1.0f : -1.0f;
        }
        const float reach = r % 7 == 0 ? 1e5f : extent * 0.7f;
        // One layer, all but one, or a random few.
        const uint32_t masks[] = {1u << (r % 4), ~(1u << (r % 4)), static_cast<uint32_t>(Random::Range(0, 16))};
        const uint32_t mask = layers.empty() ? RayTree::kAllLayers : masks[r % 3];
        auto wanted = [&](uint32_t item) { return layers.empty() || (layers[item] & mask) != 0; };

        std::multiset<uint32_t> visited;
        tree.Cast(RaySegment(origin, direction), reach, mask, [&](uint32_t slot, float current) {
            visited.insert(tree.order()[slot]);
            return current;
        });
        double nearest = 1e30;
        for (uint32_t i = 0; i < boxes.size(); ++i) {
            double enter, leave;
            const bool open = !boxes[i].Empty() && wanted(i) && Slab(origin, direction, boxes[i], reach, enter, leave);
            const size_t seen = visited.count(i);
            EXPECT_LE(seen, 1u) << "box " << i;
            if (open && leave - enter > 1e-3) {
                EXPECT_EQ(seen, 1u) << "box " << i << " crossed but not visited";
                nearest = std::min(nearest, enter);
            }
            if (!open || leave - enter < -1e-3) {
                EXPECT_EQ(seen, 0u) << "box " << i << " missed but visited";
            }
        }

        // Unordered, for every-hit queries: the same boxes.
        std::multiset<uint32_t> unordered;
        tree.Cast<false>(RaySegment(origin, direction), reach, mask, [&](uint32_t slot, float current) {
            unordered.insert(tree.order()[slot]);
            return current;
        });
        EXPECT_EQ(unordered, visited);

        // Nearest-hit use: the reach shrinks to each box's entry as it is found.
        double found = 1e30;
        tree.Cast(RaySegment(origin, direction), reach, mask, [&](uint32_t slot, float current) {
            double enter, leave;
            const Bounds& b = boxes[tree.order()[slot]];
            if (Slab(origin, direction, b, reach, enter, leave) && leave - enter > 1e-3 && enter < found) found = enter;
            return std::min(current, static_cast<float>(found));
        });
        if (nearest < 1e30) EXPECT_NEAR(found, nearest, 1e-3 * (1 + nearest));
        else EXPECT_EQ(found, 1e30);
    }
}

// Box queries visit exactly the boxes they meet (touching counts), each once; emptied boxes
// meet nothing.
void ExpectOverlapsAgreeWithEveryBox(const std::vector<Bounds>& boxes, const RayTree& tree, float extent) {
    for (int q = 0; q < 200; ++q) {
        SCOPED_TRACE("box query " + std::to_string(q));
        const Vec3 centre = Random::InsideUnitSphere() * extent;
        const float size = q % 9 == 0 ? extent : Random::Range(0.0f, 6.0f);
        Bounds query = BoxAround(centre, Vec3(size, Random::Range(0.0f, size), size));
        if (q % 13 == 0 && !boxes.empty()) {  // exactly on a box's corner
            const Bounds& b = boxes[static_cast<size_t>(q) % boxes.size()];
            if (!b.Empty()) query = {b.hi, b.hi + Vec3(1)};
        }
        std::multiset<uint32_t> visited;
        tree.Overlap(query, [&](uint32_t slot) { visited.insert(tree.order()[slot]); });
        for (uint32_t i = 0; i < boxes.size(); ++i) {
            const Bounds& b = boxes[i];
            const bool meets = !b.Empty() && b.lo.x <= query.hi.x && b.hi.x >= query.lo.x && b.lo.y <= query.hi.y &&
                               b.hi.y >= query.lo.y && b.lo.z <= query.hi.z && b.hi.z >= query.lo.z;
            EXPECT_EQ(visited.count(i), meets ? 1u : 0u) << "box " << i;
        }
    }
}

TEST(PhysicsRayTreeTest, CastsVisitExactlyTheBoxesTheRayCrosses) {
    Random::Seed(11);
    const Layout layouts[] = {
        {"scattered", [] {
             std::vector<Bounds> b;
             for (int i = 0; i < 2000; ++i)
                 b.push_back(BoxAround(Random::InsideUnitSphere() * 50.0f,
                                       Vec3(Random::Range(0.1f, 3.0f), Random::Range(0.1f, 3.0f), Random::Range(0.1f, 3.0f))));
             return b;
         }},
        {"one box", [] { return std::vector<Bounds>{BoxAround(Vec3(1, 2, 3), Vec3(4))}; }},
        {"two boxes", [] { return std::vector<Bounds>{BoxAround(Vec3(-10, 0, 0), Vec3(2)), BoxAround(Vec3(10, 0, 0), Vec3(2))}; }},
        {"all in one place", [] { return std::vector<Bounds>(500, BoxAround(Vec3(3, -2, 1), Vec3(5, 1, 2))); }},
        {"flat", [] {  // almost no thickness in y, on a grid
             std::vector<Bounds> b;
             for (int i = 0; i < 900; ++i) {
                 const Vec3 corner((i % 30) * 3.0f - 45, 0, (i / 30) * 3.0f - 45);
                 b.push_back({corner, corner + Vec3(1, 0.002f, 1)});
             }
             return b;
         }},
        {"nested, growing", [] {  // boxes inside boxes: the surface-area split gains nothing
             std::vector<Bounds> b;
             for (int i = 0; i < 600; ++i) b.push_back(BoxAround(Vec3(0.01f * i, 0, 0), Vec3(0.05f * (i + 1))));
             return b;
         }},
        {"spread ever wider", [] {  // every split peels one box off
             std::vector<Bounds> b;
             for (int i = 0; i < 1500; ++i) b.push_back(BoxAround(Vec3(std::pow(1.02f, static_cast<float>(i)) - 1, 0, 0), Vec3(0.3f)));
             return b;
         }},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.what);
        const std::vector<Bounds> boxes = layout.make();
        // Built with no layers (every item on all), and with each item on one or two of four.
        std::vector<uint32_t> layers;
        for (size_t i = 0; i < boxes.size(); ++i) layers.push_back((1u << (i % 4)) | (i % 5 == 0 ? 1u << ((i / 5) % 4) : 0u));
        for (const bool withLayers : {false, true}) {
            SCOPED_TRACE(withLayers ? "with layers" : "on every layer");
            RayTree tree;
            tree.Build(boxes, withLayers ? layers : std::vector<uint32_t>{});
            ASSERT_EQ(tree.size(), boxes.size());
            // Every item has exactly one slot.
            std::set<uint32_t> items(tree.order().begin(), tree.order().end());
            EXPECT_EQ(items.size(), boxes.size());
            EXPECT_LE(tree.Depth(), 64);
            ExpectCastsAgreeWithEveryBox(boxes, tree, 60, withLayers ? layers : std::vector<uint32_t>{});
            ExpectOverlapsAgreeWithEveryBox(boxes, tree, 60);
        }
    }
}

// Boxes changed in place, one by one (up the tree) or all at once, some emptied: casts stay exact.
TEST(PhysicsRayTreeTest, RefittedBoxesAreVisitedExactly) {
    Random::Seed(5);
    const struct {
        const char* what;
        bool all;      // RefitAll rather than one Refit per changed item
        int every;     // every n-th item changes
        float travel;  // how far a box moves
        bool empty;    // changed boxes are emptied instead
        bool layers;   // items on layers 0-3, changed boxes moved to another layer too
    } cases[] = {
        {"a few move a little", false, 50, 1.0f, false, false},
        {"a few jump across", false, 40, 80.0f, false, false},
        {"all move", true, 1, 5.0f, false, false},
        {"all jump across", true, 1, 80.0f, false, false},
        {"some emptied one by one", false, 7, 0, true, false},
        {"some emptied at once", true, 3, 0, true, false},
        {"a few change layer and move", false, 9, 3.0f, false, true},
        {"all change layer and jump across", true, 1, 80.0f, false, true},
        {"a few change layer in place", false, 5, 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Bounds> boxes;
        std::vector<uint32_t> layers;
        for (int i = 0; i < 1500; ++i) {
            boxes.push_back(BoxAround(Random::InsideUnitSphere() * 40.0f, Vec3(Random::Range(0.2f, 2.0f))));
            // Layers in blocks of space, so that whole subtrees hold one layer.
            const Vec3 centre = (boxes.back().lo + boxes.back().hi) * 0.5f;
            if (c.layers) layers.push_back(1u << ((centre.x > 0 ? 1 : 0) + (centre.z > 0 ? 2 : 0)));
        }
        RayTree tree;
        tree.Build(boxes, layers);
        for (int round = 0; round < 3; ++round) {
            for (size_t i = 0; i < boxes.size(); i += static_cast<size_t>(c.every)) {
                const Vec3 centre = (boxes[i].lo + boxes[i].hi) * 0.5f + Random::InsideUnitSphere() * c.travel;
                boxes[i] = c.empty ? Bounds{} : BoxAround(centre, Vec3(Random::Range(0.2f, 3.0f)));
                if (c.layers) layers[i] = 1u << Random::Range(0, 4);
            }
            auto layerOf = [&](uint32_t slot) { return c.layers ? layers[tree.order()[slot]] : RayTree::kAllLayers; };
            if (c.all) {
                tree.RefitAll([&](uint32_t slot) { return boxes[tree.order()[slot]]; }, layerOf);
            } else {
                for (uint32_t slot = 0; slot < tree.size(); ++slot)
                    if (tree.order()[slot] % static_cast<uint32_t>(c.every) == 0) tree.Refit(slot, boxes[tree.order()[slot]], layerOf(slot));
            }
            ExpectCastsAgreeWithEveryBox(boxes, tree, 60, layers);
            ExpectOverlapsAgreeWithEveryBox(boxes, tree, 60);
        }
    }
}

TEST(PhysicsRayTreeTest, AnEmptyTreeVisitsNothingAndARebuildForgetsTheOldBoxes) {
    RayTree tree;
    int visits = 0;
    auto count = [&](uint32_t, float reach) {
        ++visits;
        return reach;
    };
    tree.Cast(RaySegment(Vec3(0), Vec3(0, 0, 1)), 100, count);
    EXPECT_EQ(visits, 0);

    tree.Build({BoxAround(Vec3(0, 0, 10), Vec3(1))});
    tree.Cast(RaySegment(Vec3(0), Vec3(0, 0, 1)), 100, count);
    EXPECT_EQ(visits, 1);
    tree.Cast(RaySegment(Vec3(0), Vec3(0, 0, 1)), 8, count);  // ends before the box
    EXPECT_EQ(visits, 1);
    tree.Cast(RaySegment(Vec3(0, 0, 10), Vec3(0, 0, -1)), 0.5f, count);  // starts inside it
    EXPECT_EQ(visits, 2);

    tree.Build({BoxAround(Vec3(0, 10, 0), Vec3(1))});
    tree.Cast(RaySegment(Vec3(0), Vec3(0, 0, 1)), 100, count);
    EXPECT_EQ(visits, 2);
    tree.Build({});
    EXPECT_TRUE(tree.empty());
    tree.Cast(RaySegment(Vec3(0), Vec3(0, 1, 0)), 100, count);
    EXPECT_EQ(visits, 2);
}

}  // namespace
}  // namespace vx::physics
