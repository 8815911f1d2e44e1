#pragma once
// Static triangle meshes and height-field terrains. Neither moves with a rigid body: they
// follow their entity's transform like any collider without a body.
#include <string>
#include <vector>

#include "engine/physics/Collider.h"

namespace vx {

class MeshCollider : public Collider {
    VX_COMPONENT(MeshCollider, Collider)
public:
    // A primitive mesh by name ("cube", "plane", "quad"); when empty, vertices and triangles.
    std::string mesh;
    std::vector<Vec3> vertices;
    std::vector<int> triangles;  // three vertex indices per triangle
    // Hits on this mesh report isTerrain.
    bool isTerrain = false;

    ColliderKind kind() const override { return ColliderKind::Mesh; }
    bool IsTerrain() const override { return isTerrain; }

    void SetMesh(std::vector<Vec3> newVertices, std::vector<int> newTriangles);
    void SetPrimitive(const std::string& name);
    // Bumped by the setters; lets physics see edits of the vertex lists made in place
    // (call MarkChanged after such edits).
    uint64_t revision() const { return revision_; }

    // Triangles of a primitive mesh; false for an unknown name.
    static bool PrimitiveMesh(const std::string& name, std::vector<Vec3>& outVertices, std::vector<int>& outTriangles);

private:
    uint64_t revision_ = 0;
};

// A grid of heights over the entity's local x-z plane, starting at its origin: sample (i, j)
// lies at (i * size.x / (samplesX - 1), heights[j * samplesX + i] * size.y, j * size.z / (samplesZ - 1)).
class TerrainCollider : public Collider {
    VX_COMPONENT(TerrainCollider, Collider)
public:
    int samplesX = 2;
    int samplesZ = 2;
    std::vector<float> heights{0, 0, 0, 0};
    Vec3 size{10, 1, 10};

    ColliderKind kind() const override { return ColliderKind::Terrain; }
    bool IsTerrain() const override { return true; }

    void SetHeights(int countX, int countZ, std::vector<float> values);
    uint64_t revision() const { return revision_; }

private:
    uint64_t revision_ = 0;
};

}  // namespace vx
