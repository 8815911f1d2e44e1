#pragma once
// The engine's primitive meshes, built on the CPU. Sizes: cube 1 × 1 × 1, sphere diameter 1,
// cylinder, capsule and cone diameter 1 and height 2 (along y; the cone's apex up), wedge 1 × 1 × 1
// sloping from its back top edge (−z) to its front bottom edge (+z), plane 10 × 10 facing +y,
// quad 1 × 1 facing −z (towards a camera looking along +z). All centred on the origin.
#include <cstdint>
#include <vector>

#include "app/desktop/render/DrawList.h"

namespace vx::desktop {

struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;  // v = 0 at the bottom of the image
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
};

// Level 0 is the finest; sphere, cylinder, capsule, cone and plane get coarser with each level.
constexpr int kDetailLevels = 3;
MeshData BuildPrimitive(Primitive primitive, int level = 0);
const char* PrimitiveName(Primitive primitive);

}  // namespace vx::desktop
