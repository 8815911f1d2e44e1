/*
 * Replaces the geometry of static colliders and supplies the built-in meshes. Each setter stores
 * its data, raises revision_ and only then calls MarkChanged, so the new number is in place when
 * the change is announced. PrimitiveMesh touches no collider: it fills lists that the caller owns.
 */
#include "engine/physics/MeshCollider.h"

namespace vx {

VX_DESCRIBE(MeshCollider) { t.VX_FIELD(mesh).VX_FIELD(vertices).VX_FIELD(triangles).VX_FIELD(isTerrain); }
VX_DESCRIBE(TerrainCollider) { t.VX_FIELD(samplesX).VX_FIELD(samplesZ).VX_FIELD(heights).VX_FIELD(size); }

void MeshCollider::SetMesh(std::vector<Vec3> newVertices, std::vector<int> newTriangles) {
    // A name left here would take precedence over the lists.
    mesh.clear();
    vertices = std::move(newVertices);
    triangles = std::move(newTriangles);
    ++revision_;
    MarkChanged();
}

void MeshCollider::SetPrimitive(const std::string& name) {
    mesh = name;
    ++revision_;
    MarkChanged();
}

bool MeshCollider::PrimitiveMesh(const std::string& name, std::vector<Vec3>& v, std::vector<int>& t) {
    // Emptied before the name is looked at, so an unknown name returns false with both lists
    // empty.
    v.clear();
    t.clear();
    if (name == "cube") {
        // Unit cube about the origin, as the renderer's primitive.
        for (int i = 0; i < 8; ++i) v.emplace_back(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
        // Bits 1, 2 and 4 of a corner's index choose +0.5 in x, y and z: corner 5 is (0.5, -0.5,
        // 0.5). The order within a triple sets its facing: 0, 2, 1 has its normal toward -z, out
        // of the cube.
        t = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
             2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
        return true;
    }
    if (name == "plane") {
        // 10 x 10 units in the x-z plane, facing +y.
        v = {{-5, 0, -5}, {5, 0, -5}, {-5, 0, 5}, {5, 0, 5}};
        t = {0, 2, 1, 1, 2, 3};
        return true;
    }
    if (name == "quad") {
        // 1 x 1 unit in the x-y plane, facing -z.
        v = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}};
        t = {0, 2, 1, 1, 2, 3};
        return true;
    }
    return false;
}

void TerrainCollider::SetHeights(int countX, int countZ, std::vector<float> values) {
    samplesX = countX;
    samplesZ = countZ;
    heights = std::move(values);
    ++revision_;
    MarkChanged();
}

}  // namespace vx
