#include "engine/physics/RayTree.h"

#include <cassert>
#include <cmath>

namespace vx::physics {
namespace {

constexpr int kBins = 12;
// Beyond this depth every split is at the median, so that no input makes the tree deeper than
// 48 + log2(items) levels, which a ray's walk can hold (RayTree::kStack).
constexpr int kMedianDepth = 48;
// Groups this small split at the median: the surface-area search would cost more than it saves.
constexpr uint32_t kSmall = 8;

struct Task {
    uint32_t node, begin, end;
    int depth;
};

struct Bin {
    Bounds bounds;
    uint32_t count = 0;
};

int BinOf(float value, float lo, float scale) {
    return std::clamp(static_cast<int>((value - lo) * scale), 0, kBins - 1);
}

}  // namespace

float Bounds::HalfArea() const {
    const Vec3 d = glm::max(hi - lo, Vec3(0));
    return d.x * d.y + d.y * d.z + d.z * d.x;
}

void RayTree::Clear() {
    nodes_.clear();
    order_.clear();
    parent_.clear();
    slotLane_.clear();
    depth_ = 0;
}

void RayTree::Refit(uint32_t slot, const Bounds& box, uint32_t mask) {
    if (slot >= slotLane_.size()) return;
    const Lane at = slotLane_[slot];
    SetLane(nodes_[at.node], at.lane, box, mask);
    // Up to the first lane the change leaves as it was: everything above it stays too. A mover
    // that stays inside its node's box stops one level up.
    for (int32_t node = at.node; parent_[node].node >= 0; node = parent_[node].node) {
        const Lane up = parent_[node];
        const Bounds joined = LaneUnion(nodes_[node]);
        const uint32_t layers = MaskUnion(nodes_[node]);
        if (LaneHolds(nodes_[up.node], up.lane, joined, layers)) break;
        SetLane(nodes_[up.node], up.lane, joined, layers);
    }
}

namespace {

// The binary tree the build makes first; its levels are then merged four children to a node.
struct BinaryNode {
    Bounds bounds;
    uint32_t mask = 0;              // the layer bits of the items below
    int32_t left = -1, right = -1;  // inner node
    int32_t item = -1;              // leaf: one item
};

// An item as the build moves it about: kept together so that every pass reads memory in order.
struct BuildItem {
    Bounds box;
    Vec3 centre;
    uint32_t index;
};

int LargestAxis(const Vec3& extent) { return extent.x >= extent.y && extent.x >= extent.z ? 0 : extent.y >= extent.z ? 1 : 2; }

// Binned surface-area split along the axis where the centres spread most; returns the first
// item of the second half, or `begin` when no plane separates them.
BuildItem* SplitBySurfaceArea(BuildItem* begin, BuildItem* end, const Bounds& centres) {
    const int axis = LargestAxis(centres.hi - centres.lo);
    const float lo = centres.lo[axis];
    const float scale = kBins / (centres.hi[axis] - lo) * 0.99999f;
    Bin bins[kBins];
    for (const BuildItem* i = begin; i < end; ++i) {
        Bin& b = bins[BinOf(i->centre[axis], lo, scale)];
        b.bounds.Grow(i->box);
        ++b.count;
    }
    float rightArea[kBins];
    uint32_t rightCount[kBins];
    Bounds right;
    uint32_t count = 0;
    for (int i = kBins - 1; i > 0; --i) {
        right.Grow(bins[i].bounds);
        count += bins[i].count;
        rightArea[i] = right.HalfArea();
        rightCount[i] = count;
    }
    float bestCost = std::numeric_limits<float>::max();
    int bestBin = -1;
    Bounds left;
    uint32_t leftCount = 0;
    for (int i = 1; i < kBins; ++i) {
        left.Grow(bins[i - 1].bounds);
        leftCount += bins[i - 1].count;
        if (leftCount == 0 || rightCount[i] == 0) continue;
        const float cost = left.HalfArea() * leftCount + rightArea[i] * rightCount[i];
        if (cost < bestCost) {
            bestCost = cost;
            bestBin = i;
        }
    }
    if (bestBin < 0) return begin;
    return std::partition(begin, end, [&](const BuildItem& i) { return BinOf(i.centre[axis], lo, scale) < bestBin; });
}

std::vector<BinaryNode> BuildBinary(const std::vector<Bounds>& boxes, const std::vector<uint32_t>& masks) {
    const auto n = static_cast<uint32_t>(boxes.size());
    std::vector<BuildItem> items(n);
    for (uint32_t i = 0; i < n; ++i) items[i] = {boxes[i], (boxes[i].lo + boxes[i].hi) * 0.5f, i};
    std::vector<BinaryNode> nodes;
    nodes.reserve(2 * n - 1);
    nodes.emplace_back();
    std::vector<Task> tasks{{0, 0, n, 1}};
    while (!tasks.empty()) {
        const Task t = tasks.back();
        tasks.pop_back();
        BuildItem* const first = items.data() + t.begin;
        BuildItem* const last = items.data() + t.end;
        Bounds bounds, centres;
        for (const BuildItem* i = first; i < last; ++i) {
            bounds.Grow(i->box);
            centres.Grow(i->centre);
        }
        nodes[t.node].bounds = bounds;
        const uint32_t count = t.end - t.begin;
        if (count == 1) {
            nodes[t.node].item = static_cast<int32_t>(first->index);
            nodes[t.node].mask = masks.empty() ? RayTree::kAllLayers : masks[first->index];
            continue;
        }
        const Vec3 extent = centres.hi - centres.lo;
        BuildItem* mid = first;
        // Small groups (the bottom of the tree, merged into wide nodes anyway) and deep ones
        // split at the median.
        if (count > kSmall && t.depth < kMedianDepth && extent[LargestAxis(extent)] > 0) mid = SplitBySurfaceArea(first, last, centres);
        if (mid == first || mid == last) {
            const int axis = LargestAxis(extent);
            mid = first + count / 2;
            std::nth_element(first, mid, last, [axis](const BuildItem& a, const BuildItem& b) { return a.centre[axis] < b.centre[axis]; });
        }
        const auto split = static_cast<uint32_t>(mid - items.data());
        const auto left = static_cast<int32_t>(nodes.size());
        nodes.emplace_back();
        nodes.emplace_back();
        nodes[t.node].left = left;
        nodes[t.node].right = left + 1;
        tasks.push_back({static_cast<uint32_t>(left), t.begin, split, t.depth + 1});
        tasks.push_back({static_cast<uint32_t>(left + 1), split, t.end, t.depth + 1});
    }
    // Children come after their parents: one backward pass gathers the layers.
    for (size_t i = nodes.size(); i-- > 0;)
        if (nodes[i].item < 0) nodes[i].mask = nodes[nodes[i].left].mask | nodes[nodes[i].right].mask;
    return nodes;
}

}  // namespace

void RayTree::Build(const std::vector<Bounds>& boxes, const std::vector<uint32_t>& masks) {
    Clear();
    if (boxes.empty()) return;
    assert(masks.empty() || masks.size() == boxes.size());
    const std::vector<BinaryNode> binary = BuildBinary(boxes, masks);
    order_.reserve(boxes.size());
    nodes_.reserve(boxes.size() / 2 + 1);

    // Each wide node takes a binary node's children, then keeps opening its largest inner
    // child until it has four.
    struct Pending {
        int32_t binary;
        uint32_t node;
        int depth;
    };
    std::vector<Pending> pending{{0, 0, 1}};
    nodes_.emplace_back();
    parent_.push_back({-1, -1});
    slotLane_.resize(boxes.size());
    while (!pending.empty()) {
        const Pending p = pending.back();
        pending.pop_back();
        depth_ = std::max(depth_, p.depth);
        int32_t children[kWidth];
        int count = 0;
        const BinaryNode& b = binary[p.binary];
        if (b.item >= 0) {
            children[count++] = p.binary;
        } else {
            children[count++] = b.left;
            children[count++] = b.right;
        }
        while (count < kWidth) {
            int open = -1;
            float largest = -1;
            for (int i = 0; i < count; ++i) {
                const BinaryNode& c = binary[children[i]];
                if (c.item < 0 && c.bounds.HalfArea() > largest) {
                    largest = c.bounds.HalfArea();
                    open = i;
                }
            }
            if (open < 0) break;
            const BinaryNode& c = binary[children[open]];
            children[open] = c.left;
            children[count++] = c.right;
        }
        Node node{};
        for (int i = 0; i < kWidth; ++i) {
            if (i < count) SetLane(node, i, binary[children[i]].bounds, binary[children[i]].mask);
            else SetLane(node, i, Bounds{}, 0);
            node.child[i] = kNoChild;
        }
        for (int i = 0; i < count; ++i) {
            const BinaryNode& c = binary[children[i]];
            if (c.item >= 0) {
                slotLane_[order_.size()] = {static_cast<int32_t>(p.node), i};
                node.child[i] = ~static_cast<int32_t>(order_.size());
                order_.push_back(static_cast<uint32_t>(c.item));
            } else {
                node.child[i] = static_cast<int32_t>(nodes_.size());
                pending.push_back({children[i], static_cast<uint32_t>(nodes_.size()), p.depth + 1});
                nodes_.emplace_back();
                parent_.push_back({static_cast<int32_t>(p.node), i});
            }
        }
        nodes_[p.node] = node;
    }
    // A walk holds at most three nodes a level on its stack.
    assert(3 * depth_ + 1 <= kStack);
}

}  // namespace vx::physics
