#include "app/desktop/render/Primitives.h"

#include <algorithm>
#include <cmath>

namespace vx::desktop {
namespace {

struct Detail {
    int segments, rings;
};
// Round meshes at three levels of detail; far and small ones use the coarser ones.
constexpr Detail kDetails[kDetailLevels] = {{32, 16}, {16, 8}, {8, 4}};

void Triangle(MeshData& m, uint16_t a, uint16_t b, uint16_t c) {
    // Front faces wind counter-clockwise on screen. In our left-handed world that means the
    // edge cross product points away from the side the normals face; flip the rest.
    const Vec3& pa = m.vertices[a].position;
    const Vec3 face = glm::cross(m.vertices[b].position - pa, m.vertices[c].position - pa);
    const Vec3 normal = m.vertices[a].normal + m.vertices[b].normal + m.vertices[c].normal;
    if (glm::dot(face, normal) > 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

void QuadFace(MeshData& m, uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    Triangle(m, a, b, c);
    Triangle(m, a, c, d);
}

uint16_t Add(MeshData& m, Vec3 p, Vec3 n, Vec2 uv) {
    m.vertices.push_back({p, n, uv});
    return uint16_t(m.vertices.size() - 1);
}

MeshData Cube() {
    MeshData m;
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
        // Two axes spanning the face.
        const Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
        const Vec3 v = glm::cross(n, u);
        const Vec3 c = n * 0.5f;
        const uint16_t a = Add(m, c - u * 0.5f - v * 0.5f, n, {0, 0});
        const uint16_t b = Add(m, c + u * 0.5f - v * 0.5f, n, {1, 0});
        const uint16_t d = Add(m, c + u * 0.5f + v * 0.5f, n, {1, 1});
        const uint16_t e = Add(m, c - u * 0.5f + v * 0.5f, n, {0, 1});
        QuadFace(m, a, b, d, e);
    }
    return m;
}

// A ring-by-ring surface of revolution about y: `profile(t)` gives (radius, y, normal radius,
// normal y) for t from 0 (bottom) to 1 (top).
template <class F>
void Revolve(MeshData& m, int segments, int rings, F&& profile, float v0, float v1) {
    const uint16_t first = uint16_t(m.vertices.size());
    for (int r = 0; r <= rings; ++r) {
        const float t = float(r) / float(rings);
        const Vec4 p = profile(t);
        for (int s = 0; s <= segments; ++s) {
            const float a = Math::kPi * 2.0f * float(s) / float(segments);
            const Vec3 dir(std::sin(a), 0, std::cos(a));
            Vec3 n = dir * p.z + Vec3(0, p.w, 0);
            if (glm::dot(n, n) > 0) n = glm::normalize(n);
            Add(m, dir * p.x + Vec3(0, p.y, 0), n, {float(s) / segments, v0 + (v1 - v0) * t});
        }
    }
    const int row = segments + 1;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const uint16_t a = uint16_t(first + r * row + s);
            const uint16_t b = uint16_t(a + 1);
            const uint16_t c = uint16_t(a + row + 1);
            const uint16_t d = uint16_t(a + row);
            // Degenerate triangles at the poles are harmless; skip them to keep the mesh clean.
            if (profile(float(r) / rings).x > 0) Triangle(m, a, b, c);
            if (profile(float(r + 1) / rings).x > 0) Triangle(m, a, c, d);
        }
}

Vec4 SpherePoint(float t, float radius, float yOffset) {
    const float phi = Math::kPi * (t - 0.5f);  // -90° at the bottom, +90° at the top
    const float r = std::cos(phi), y = std::sin(phi);
    return {std::abs(r) < 1e-6f ? 0.0f : r * radius, y * radius + yOffset, r, y};
}

MeshData Sphere(Detail d) {
    MeshData m;
    Revolve(m, d.segments, d.rings, [](float t) { return SpherePoint(t, 0.5f, 0); }, 0, 1);
    return m;
}

void Cap(MeshData& m, int segments, float y, float ny) {
    const uint16_t centre = Add(m, {0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
    const uint16_t first = uint16_t(m.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        const float a = Math::kPi * 2.0f * float(s) / float(segments);
        Add(m, {std::sin(a) * 0.5f, y, std::cos(a) * 0.5f}, {0, ny, 0},
            {0.5f + std::sin(a) * 0.5f, 0.5f + std::cos(a) * 0.5f});
    }
    for (int s = 0; s < segments; ++s) Triangle(m, centre, uint16_t(first + s), uint16_t(first + s + 1));
}

MeshData Cylinder(Detail d) {
    MeshData m;
    Revolve(m, d.segments, 1, [](float t) { return Vec4(0.5f, -1.0f + 2.0f * t, 1, 0); }, 0, 1);
    Cap(m, d.segments, 1, 1);
    Cap(m, d.segments, -1, -1);
    return m;
}

MeshData Capsule(Detail d) {
    MeshData m;
    // Hemispheres of radius 0.5 centred at y = ±0.5, joined by a straight band.
    const int half = std::max(2, d.rings / 2);
    Revolve(m, d.segments, half, [](float t) { return SpherePoint(t * 0.5f, 0.5f, -0.5f); }, 0, 0.25f);
    Revolve(m, d.segments, 1, [](float t) { return Vec4(0.5f, -0.5f + t, 1, 0); }, 0.25f, 0.75f);
    Revolve(m, d.segments, half, [](float t) { return SpherePoint(0.5f + t * 0.5f, 0.5f, 0.5f); }, 0.75f, 1);
    return m;
}

// Base of diameter 1 at y = -1, apex at y = +1, like the cylinder it stands in for.
MeshData Cone(Detail d) {
    MeshData m;
    // The slant faces out and up: per unit of radius lost, the surface climbs 4 units.
    Revolve(m, d.segments, 1, [](float t) { return Vec4(0.5f * (1 - t), -1.0f + 2.0f * t, 2, 0.5f); }, 0, 1);
    Cap(m, d.segments, -1, -1);
    return m;
}

// A ramp in the unit cube: full bottom and back (-z) faces, a slope from the back's top edge down
// to the front's bottom edge, triangular sides. Bows, glacis plates and roofs.
MeshData Wedge() {
    MeshData m;
    const Vec3 bl(-0.5f, -0.5f, 0.5f), br(0.5f, -0.5f, 0.5f);     // front, bottom
    const Vec3 kl(-0.5f, -0.5f, -0.5f), kr(0.5f, -0.5f, -0.5f);   // back, bottom
    const Vec3 tl(-0.5f, 0.5f, -0.5f), tr(0.5f, 0.5f, -0.5f);     // back, top
    auto quad = [&m](Vec3 a, Vec3 b, Vec3 c, Vec3 e, Vec3 n) {
        QuadFace(m, Add(m, a, n, {0, 0}), Add(m, b, n, {1, 0}), Add(m, c, n, {1, 1}), Add(m, e, n, {0, 1}));
    };
    quad(kl, kr, br, bl, {0, -1, 0});
    quad(kl, kr, tr, tl, {0, 0, -1});
    quad(bl, br, tr, tl, glm::normalize(Vec3(0, 1, 1)));
    for (const float x : {-0.5f, 0.5f}) {
        const Vec3 n(x * 2, 0, 0);
        Triangle(m, Add(m, {x, -0.5f, 0.5f}, n, {1, 0}), Add(m, {x, -0.5f, -0.5f}, n, {0, 0}),
                 Add(m, {x, 0.5f, -0.5f}, n, {0, 1}));
    }
    return m;
}

// A square grid; lighting and fog are worked out per vertex, so large flats need the cells.
MeshData Flat(float size, int cells, Vec3 normal, Vec3 u, Vec3 v) {
    MeshData m;
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            const float fu = float(i) / cells, fv = float(j) / cells;
            Add(m, u * (fu - 0.5f) * size + v * (fv - 0.5f) * size, normal, {fu, fv});
        }
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            const uint16_t a = uint16_t(j * (cells + 1) + i);
            QuadFace(m, a, uint16_t(a + 1), uint16_t(a + cells + 2), uint16_t(a + cells + 1));
        }
    return m;
}

}  // namespace

MeshData BuildPrimitive(Primitive primitive, int level) {
    const Detail d = kDetails[std::clamp(level, 0, kDetailLevels - 1)];
    switch (primitive) {
        case Primitive::Cube: return Cube();
        case Primitive::Sphere: return Sphere(d);
        case Primitive::Cylinder: return Cylinder(d);
        case Primitive::Capsule: return Capsule(d);
        case Primitive::Cone: return Cone(d);
        case Primitive::Wedge: return Wedge();
        // Seen from above, u runs along +x and v along +z, as image x and y do.
        case Primitive::Plane: return Flat(10, level == 0 ? 10 : level == 1 ? 4 : 1, {0, 1, 0}, {1, 0, 0}, {0, 0, 1});
        case Primitive::Quad: return Flat(1, 1, {0, 0, -1}, {1, 0, 0}, {0, 1, 0});
        case Primitive::Count: break;
    }
    return Cube();
}

const char* PrimitiveName(Primitive primitive) {
    static const char* kNames[] = {"Cube", "Sphere", "Cylinder", "Capsule", "Plane", "Quad", "Cone", "Wedge"};
    return primitive < Primitive::Count ? kNames[int(primitive)] : "?";
}

}  // namespace vx::desktop
