#pragma once
// A flat bounds tree for ray queries: every node holds the boxes of its (up to) four children
// side by side, so one node is two cache lines and one pass of four-wide arithmetic, and a ray
// reaches an item's box without a further read. A pointer-linked binary tree costs a cache miss
// per level instead. Built over a set of boxes; an item's box can then be changed in place
// (Refit), which keeps every query exact but lets the tree's shape grow worse as items move
// far: its owner rebuilds it now and then. Each lane also holds the union of the layer bits of
// the items below it, so a ray that masks out some layers skips the subtrees holding only those.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/Math.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vx::physics {

struct Bounds {
    Vec3 lo{std::numeric_limits<float>::max()};
    Vec3 hi{std::numeric_limits<float>::lowest()};

    void Grow(const Vec3& p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    void Grow(const Bounds& b) {
        lo = glm::min(lo, b.lo);
        hi = glm::max(hi, b.hi);
    }
    bool Empty() const { return !(lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z); }
    // Half the surface area, the cost measure of the build.
    float HalfArea() const;
};

// A ray segment ready for box tests: origin + t * direction for 0 <= t <= reach.
struct RaySegment {
    Vec3 origin{0};
    Vec3 inverse{0};  // 1 / direction; a huge value of the same sign where a component is 0
    bool negative[3] = {false, false, false};

    // Inline: every ray makes one, and the call cost as much as the divisions.
    RaySegment(const Vec3& from, const Vec3& direction) : origin(from) {
        for (int i = 0; i < 3; ++i) {
            // Keeps every product with a coordinate finite, so box tests never meet inf * 0.
            const float d = direction[i];
            inverse[i] = std::fabs(d) < 1e-30f ? (std::signbit(d) ? -1e30f : 1e30f) : 1.0f / d;
            negative[i] = std::signbit(inverse[i]);
        }
    }
};

class RayTree {
public:
    static constexpr uint32_t kAllLayers = ~0u;

    // Builds the tree over `boxes`, item i on the layer bits masks[i] (every layer when `masks`
    // is empty); afterwards slot s holds item order()[s]. Slots follow the tree, so items near
    // each other in space are near each other in slot order.
    void Build(const std::vector<Bounds>& boxes, const std::vector<uint32_t>& masks = {});
    void Clear();
    bool empty() const { return order_.empty(); }
    size_t size() const { return order_.size(); }
    const std::vector<uint32_t>& order() const { return order_; }
    size_t NodeCount() const { return nodes_.size(); }
    int Depth() const { return depth_; }

    // Gives the item in `slot` a new box and layer bits and fixes the lanes above it: O(depth).
    // An empty box (lo > hi) takes the slot out of every query.
    void Refit(uint32_t slot, const Bounds& box, uint32_t mask = kAllLayers);
    // New boxes for every slot at once, box(slot) and mask(slot) for each: one pass over the nodes.
    template <class BoxOf, class MaskOf>
    void RefitAll(BoxOf&& box, MaskOf&& mask);
    template <class BoxOf>
    void RefitAll(BoxOf&& box) {
        RefitAll(box, [](uint32_t) { return kAllLayers; });
    }

    // Calls `visit(slot, reach)` for every slot whose box the segment crosses within reach and
    // whose layer bits meet `mask`; `visit` returns the reach from then on (a nearest-hit query
    // shrinks it). Nearer subtrees are walked first; subtrees entered beyond the reach are
    // skipped. Unordered: for a visit that never shrinks the reach (every hit wanted), subtrees
    // in any order, without sorting.
    template <bool kOrdered = true, class Visit>
    void Cast(const RaySegment& ray, float reach, uint32_t mask, Visit&& visit) const;
    template <bool kOrdered = true, class Visit>
    void Cast(const RaySegment& ray, float reach, Visit&& visit) const {
        Cast<kOrdered>(ray, reach, kAllLayers, visit);
    }
    // Calls `visit(slot)` for every slot whose box meets `box` (touching counts).
    template <class Visit>
    void Overlap(const Bounds& box, Visit&& visit) const;

private:
    static constexpr int kWidth = 4;
    // A lane with no child: empty bounds, no layers, so no query enters it.
    static constexpr int32_t kNoChild = std::numeric_limits<int32_t>::min();
    struct alignas(64) Node {
        // bounds[0..2] = lo x, y, z; bounds[3..5] = hi x, y, z; one lane per child.
        float bounds[6][kWidth];
        // >= 0: an inner node; kNoChild: none; other values < 0: the item in slot ~child.
        int32_t child[kWidth];
        // The layer bits of the items below each lane.
        uint32_t mask[kWidth];
    };
    static_assert(sizeof(Node) == 128);
    // Enough for the deepest tree Build makes (it bounds the depth).
    static constexpr int kStack = 256;

    struct Lane {
        int32_t node;  // -1 above the root
        int32_t lane;
    };
    // Inline: every refit comes here once a lane and level.
    static void SetLane(Node& n, int lane, const Bounds& box, uint32_t mask) {
        for (int k = 0; k < 3; ++k) {
            n.bounds[k][lane] = box.lo[k];
            n.bounds[3 + k][lane] = box.hi[k];
        }
        n.mask[lane] = mask;
    }
    // Lanes without a child hold empty bounds, which change no union. Row by row.
    static Bounds LaneUnion(const Node& n) {
        Bounds b;
        for (int k = 0; k < 3; ++k) {
            const float* lo = n.bounds[k];
            const float* hi = n.bounds[3 + k];
            b.lo[k] = std::min(std::min(lo[0], lo[1]), std::min(lo[2], lo[3]));
            b.hi[k] = std::max(std::max(hi[0], hi[1]), std::max(hi[2], hi[3]));
        }
        return b;
    }
    // The lane holds exactly this box and these layers already.
    static bool LaneHolds(const Node& n, int lane, const Bounds& box, uint32_t mask) {
        return n.mask[lane] == mask && n.bounds[0][lane] == box.lo.x && n.bounds[1][lane] == box.lo.y &&
               n.bounds[2][lane] == box.lo.z && n.bounds[3][lane] == box.hi.x && n.bounds[4][lane] == box.hi.y &&
               n.bounds[5][lane] == box.hi.z;
    }
    static uint32_t MaskUnion(const Node& n) { return n.mask[0] | n.mask[1] | n.mask[2] | n.mask[3]; }

    std::vector<Node> nodes_;  // node 0 is the root; children come after their parents
    std::vector<uint32_t> order_;
    std::vector<Lane> parent_;    // by node: the lane that holds it
    std::vector<Lane> slotLane_;  // by slot: the lane that holds it
    int depth_ = 0;
};

template <class BoxOf, class MaskOf>
void RayTree::RefitAll(BoxOf&& box, MaskOf&& mask) {
    for (size_t i = nodes_.size(); i-- > 0;) {
        Node& n = nodes_[i];
        for (int k = 0; k < kWidth; ++k) {
            const int32_t c = n.child[k];
            if (c == kNoChild) continue;
            if (c < 0) SetLane(n, k, box(static_cast<uint32_t>(~c)), mask(static_cast<uint32_t>(~c)));
            else SetLane(n, k, LaneUnion(nodes_[c]), MaskUnion(nodes_[c]));
        }
    }
}

template <bool kOrdered, class Visit>
void RayTree::Cast(const RaySegment& ray, float reach, uint32_t mask, Visit&& visit) const {
    if (nodes_.empty()) return;
    // Near and far planes chosen by the direction's signs: no min/max per box.
    const int nearX = ray.negative[0] ? 3 : 0, nearY = ray.negative[1] ? 4 : 1, nearZ = ray.negative[2] ? 5 : 2;
    const int farX = 3 - nearX, farY = 5 - nearY, farZ = 7 - nearZ;
    const float ox = ray.origin.x, oy = ray.origin.y, oz = ray.origin.z;
    const float ix = ray.inverse.x, iy = ray.inverse.y, iz = ray.inverse.z;
#if defined(__SSE2__)
    const __m128 vox = _mm_set1_ps(ox), voy = _mm_set1_ps(oy), voz = _mm_set1_ps(oz);
    const __m128 vix = _mm_set1_ps(ix), viy = _mm_set1_ps(iy), viz = _mm_set1_ps(iz);
    const __m128i vmask = _mm_set1_epi32(static_cast<int>(mask));
#endif
    uint32_t stack[kStack];
    float stackEntry[kStack];
    int top = 0;
    stack[top] = 0;
    stackEntry[top++] = 0;
    // The walk gathers items and stops to visit them: an ordered walk at the first node that
    // holds any (a visit may shrink the reach), an unordered one once a batch is nearly full.
    // No call is made inside the walk, so the ray stays in registers there (a call would
    // clobber them all); the items keep the order in which the walk meets them.
    constexpr int kBatch = kOrdered ? kWidth : 8 * kWidth;
    uint32_t items[kBatch];
    while (top > 0) {
        int itemCount = 0;
        while (top > 0 && itemCount <= kBatch - kWidth) {
            --top;
            if (kOrdered && stackEntry[top] > reach) continue;
            const Node& n = nodes_[stack[top]];
            alignas(16) float enter[kWidth];
            unsigned open = 0;  // a bit for each lane the segment enters, on a wanted layer
#if defined(__SSE2__)
            {
                const __m128 x0 = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(n.bounds[nearX]), vox), vix);
                const __m128 x1 = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(n.bounds[farX]), vox), vix);
                const __m128 y0 = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(n.bounds[nearY]), voy), viy);
                const __m128 y1 = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(n.bounds[farY]), voy), viy);
                const __m128 z0 = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(n.bounds[nearZ]), voz), viz);
                const __m128 z1 = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(n.bounds[farZ]), voz), viz);
                const __m128 in = _mm_max_ps(_mm_max_ps(x0, y0), _mm_max_ps(z0, _mm_setzero_ps()));
                const __m128 out = _mm_min_ps(_mm_min_ps(x1, y1), _mm_min_ps(z1, _mm_set1_ps(reach)));
                _mm_store_ps(enter, in);
                const __m128i layers = _mm_and_si128(_mm_load_si128(reinterpret_cast<const __m128i*>(n.mask)), vmask);
                const __m128 none = _mm_castsi128_ps(_mm_cmpeq_epi32(layers, _mm_setzero_si128()));
                open = static_cast<unsigned>(_mm_movemask_ps(_mm_andnot_ps(none, _mm_cmple_ps(in, out))));
            }
#else
            for (int i = 0; i < kWidth; ++i) {
                const float x0 = (n.bounds[nearX][i] - ox) * ix, x1 = (n.bounds[farX][i] - ox) * ix;
                const float y0 = (n.bounds[nearY][i] - oy) * iy, y1 = (n.bounds[farY][i] - oy) * iy;
                const float z0 = (n.bounds[nearZ][i] - oz) * iz, z1 = (n.bounds[farZ][i] - oz) * iz;
                enter[i] = std::max(std::max(x0, y0), std::max(z0, 0.0f));
                const float leave = std::min(std::min(x1, y1), std::min(z1, reach));
                if (enter[i] <= leave && (n.mask[i] & mask)) open |= 1u << i;
            }
#endif
            // Items in lane order; inner children onto the stack, the nearest on top. Pushing
            // does not depend on the reach, so the items can wait for the node's pushes.
            const int base = top;
            for (; open; open &= open - 1) {
                const int i = __builtin_ctz(open);
                const int32_t c = n.child[i];
                if (c < 0) {
                    items[itemCount++] = static_cast<uint32_t>(~c);
                    continue;
                }
                if (!kOrdered) {
                    stack[top++] = static_cast<uint32_t>(c);
                    continue;
                }
                int at = top++;
                while (at > base && stackEntry[at - 1] < enter[i]) {
                    stack[at] = stack[at - 1];
                    stackEntry[at] = stackEntry[at - 1];
                    --at;
                }
                stack[at] = static_cast<uint32_t>(c);
                stackEntry[at] = enter[i];
            }
            if (kOrdered && itemCount > 0) break;
        }
        for (int k = 0; k < itemCount; ++k) reach = visit(items[k], reach);
    }
}

template <class Visit>
void RayTree::Overlap(const Bounds& box, Visit&& visit) const {
    if (nodes_.empty()) return;
#if defined(__SSE2__)
    const __m128 qlx = _mm_set1_ps(box.lo.x), qly = _mm_set1_ps(box.lo.y), qlz = _mm_set1_ps(box.lo.z);
    const __m128 qhx = _mm_set1_ps(box.hi.x), qhy = _mm_set1_ps(box.hi.y), qhz = _mm_set1_ps(box.hi.z);
#endif
    uint32_t stack[kStack];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node& n = nodes_[stack[--top]];
        unsigned meet = 0;  // a bit for each lane whose box meets the query's (touching counts)
#if defined(__SSE2__)
        {
            // All six comparisons of four lanes at once; a NaN meets nothing, as in the scalar form.
            const __m128 x = _mm_and_ps(_mm_cmple_ps(_mm_load_ps(n.bounds[0]), qhx), _mm_cmpge_ps(_mm_load_ps(n.bounds[3]), qlx));
            const __m128 y = _mm_and_ps(_mm_cmple_ps(_mm_load_ps(n.bounds[1]), qhy), _mm_cmpge_ps(_mm_load_ps(n.bounds[4]), qly));
            const __m128 z = _mm_and_ps(_mm_cmple_ps(_mm_load_ps(n.bounds[2]), qhz), _mm_cmpge_ps(_mm_load_ps(n.bounds[5]), qlz));
            meet = static_cast<unsigned>(_mm_movemask_ps(_mm_and_ps(_mm_and_ps(x, y), z)));
        }
#else
        for (int i = 0; i < kWidth; ++i)
            if (n.bounds[0][i] <= box.hi.x && n.bounds[3][i] >= box.lo.x && n.bounds[1][i] <= box.hi.y &&
                n.bounds[4][i] >= box.lo.y && n.bounds[2][i] <= box.hi.z && n.bounds[5][i] >= box.lo.z)
                meet |= 1u << i;
#endif
        // Items in lane order, after the pushes (see Cast): callers see the order of the visits
        // (AdmitNear hands Bullet its proxies in it).
        uint32_t items[kWidth];
        int itemCount = 0;
        for (; meet; meet &= meet - 1) {
            const int32_t c = n.child[__builtin_ctz(meet)];
            if (c == kNoChild) continue;
            if (c < 0) items[itemCount++] = static_cast<uint32_t>(~c);
            else stack[top++] = static_cast<uint32_t>(c);
        }
        for (int k = 0; k < itemCount; ++k) visit(items[k]);
    }
}

}  // namespace vx::physics
