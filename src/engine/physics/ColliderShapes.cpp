/*
 * Builds Bullet shapes from collider fields and tells when a built shape is out of date. MakeKey
 * records the inputs of a shape, and KeyMatches compares a collider with such a record. BuildShape
 * repairs bad fields in the collider itself, builds by kind with the scale worked into the
 * dimensions, and finishes with CheckShapeLimits. Bullet reads mesh triangles and height samples
 * in place, so the BuiltShape that holds the shape must also keep that data alive.
 */
#include "engine/physics/ColliderShapes.h"

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

#include "engine/Entity.h"
#include "engine/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/ShapeLimits.h"

namespace vx::physics {
namespace {

constexpr float kMinSize = 0.001f;
constexpr float kMinScale = 0.0001f;
constexpr float kBoxMargin = 0.04f;

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
std::string Text(const Vec3& v) { return fmt::format("({}, {}, {})", v.x, v.y, v.z); }
btVector3 Bt(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 Abs(const Vec3& v) { return glm::abs(v); }

// A length that must be positive: not finite -> fallback, negative -> its magnitude, 0 -> the minimum.
float PositiveLength(float v, float fallback) {
    if (!std::isfinite(v)) return fallback;
    return std::max(std::fabs(v), kMinSize);
}

// Repairs each axis on its own: (-2, 0, NaN) with fallback 1 becomes (2, 0.001, 1).
Vec3 PositiveSize(const Vec3& v, float fallback) {
    return {PositiveLength(v.x, fallback), PositiveLength(v.y, fallback), PositiveLength(v.z, fallback)};
}

// Exact comparison. A NaN part is unequal even to itself, so a size holding one always shows up as
// different from its repaired copy.
bool Same(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

std::unique_ptr<btCollisionShape> MakeBox(const Vec3& halfExtents) {
    auto box = std::make_unique<btBoxShape>(Bt(halfExtents));
    // Bullet keeps the margin inside the box; thin boxes need a thinner one.
    const float smallest = std::min({halfExtents.x, halfExtents.y, halfExtents.z});
    // A smallest half extent of 0.1 gives a margin of 0.02; from 0.2 upwards it stays at 0.04.
    box->setMargin(std::min(kBoxMargin, smallest * 0.2f));
    return box;
}

// A named primitive takes the place of the collider's own vertices and triangles; the two pointers
// choose the source without copying the collider's lists. `out` receives the shape only once a
// usable triangle has been found.
bool BuildMesh(MeshCollider& c, const Vec3& scale, BuiltShape& out) {
    std::vector<Vec3> primitiveVertices;
    std::vector<int> primitiveTriangles;
    const std::vector<Vec3>* vertices = &c.vertices;
    const std::vector<int>* triangles = &c.triangles;
    if (!c.mesh.empty()) {
        if (!MeshCollider::PrimitiveMesh(c.mesh, primitiveVertices, primitiveTriangles)) {
            Log::Error("{}: unknown mesh '{}' (known: cube, plane, quad); it takes no part in physics", Describe(c),
                       c.mesh);
            return false;
        }
        vertices = &primitiveVertices;
        triangles = &primitiveTriangles;
    }
    // One bad vertex refuses the whole mesh, even if no triangle uses it.
    for (const Vec3& v : *vertices) {
        if (!Finite(v)) {
            Log::Error("{}: a vertex is not finite; the mesh takes no part in physics", Describe(c));
            return false;
        }
    }
    if (triangles->size() % 3 != 0)
        Log::Error("{}: {} triangle indices is not a multiple of 3; the last ones are ignored", Describe(c),
                   triangles->size());
    // 32-bit indices, and three floats per vertex rather than four.
    auto mesh = std::make_unique<btTriangleMesh>(true, false);
    size_t skipped = 0;
    const int count = static_cast<int>(vertices->size());
    // Leftover indices are never read: with 7 of them the loop runs for i = 0 and 3, then stops.
    for (size_t i = 0; i + 2 < triangles->size(); i += 3) {
        const int a = (*triangles)[i], b = (*triangles)[i + 1], d = (*triangles)[i + 2];
        if (a < 0 || b < 0 || d < 0 || a >= count || b >= count || d >= count) {
            ++skipped;
            continue;
        }
        // The signed scale is used here, so a negative axis mirrors the mesh. Bullet copies the
        // vertices, which lets the local primitive lists go away on return.
        mesh->addTriangle(Bt((*vertices)[a] * scale), Bt((*vertices)[b] * scale), Bt((*vertices)[d] * scale));
    }
    if (skipped > 0)
        Log::Error("{}: {} triangles name vertices that do not exist ({} vertices); they are ignored", Describe(c),
                   skipped, count);
    // Also reached when every triangle was skipped above.
    if (mesh->getNumTriangles() == 0) {
        Log::Error("{}: the mesh has no triangles; it takes no part in physics", Describe(c));
        return false;
    }
    // The shape only refers to the triangle mesh and does not own it, so ownership moves to `out`.
    // The mesh object keeps its address in that move.
    out.shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
    out.mesh = std::move(mesh);
    out.offset = c.center * scale;
    return true;
}

// Checks the sample counts first, because the cell size divides by count - 1 and the height range
// needs at least one sample.
bool BuildTerrain(TerrainCollider& c, const Vec3& scale, BuiltShape& out) {
    if (c.samplesX < 2 || c.samplesZ < 2) {
        Log::Error("{}: {} x {} samples; a terrain needs at least 2 x 2; it takes no part in physics", Describe(c),
                   c.samplesX, c.samplesZ);
        return false;
    }
    // Multiplied as size_t, so large sample counts do not overflow int.
    const size_t expected = static_cast<size_t>(c.samplesX) * static_cast<size_t>(c.samplesZ);
    if (c.heights.size() != expected) {
        Log::Error("{}: {} heights for {} x {} samples (expected {}); it takes no part in physics", Describe(c),
                   c.heights.size(), c.samplesX, c.samplesZ, expected);
        return false;
    }
    const Vec3 size = PositiveSize(c.size, 1);
    if (!Same(size, c.size)) {
        Log::Error("{}: size {} must be positive and finite; using {}", Describe(c), Text(c.size), Text(size));
        c.size = size;
    }
    size_t bad = 0;
    // Repaired in the collider before the copy is taken, so the field and the shape hold the same
    // heights.
    for (float& h : c.heights) {
        if (!std::isfinite(h)) {
            h = 0;
            ++bad;
        }
    }
    if (bad > 0) Log::Error("{}: {} heights are not finite; they are set to 0", Describe(c), bad);
    // Bullet keeps a pointer into this copy, so it must not be resized while the shape lives.
    // Moving the BuiltShape is fine, as a moved vector hands over its buffer.
    out.heights = c.heights;
    // Bullet puts the middle of this range at the shape's origin, which the offset below makes up
    // for: heights 0 to 0.5 with a y cell of 10 are raised by 2.5.
    float lo = *std::min_element(out.heights.begin(), out.heights.end());
    float hi = *std::max_element(out.heights.begin(), out.heights.end());
    if (hi - lo < 1e-4f) hi = lo + 1e-4f;  // a flat field still needs some thickness
    // The 1 makes y the up axis.
    auto field = std::make_unique<btHeightfieldTerrainShape>(c.samplesX, c.samplesZ, out.heights.data(), lo, hi, 1, false);
    const Vec3 s = Abs(scale);
    // Five samples span four cells, so size 8 at scale 1 gives cells 2 wide. The y part multiplies
    // the samples: 0.5 with size.y 10 is 5 high.
    const Vec3 cell(size.x * s.x / (c.samplesX - 1), size.y * s.y, size.z * s.z / (c.samplesZ - 1));
    field->setLocalScaling(Bt(cell));
    // Bullet centres the field on its bounds; ours starts at the entity's origin.
    out.offset = c.center * scale +
                 Vec3((c.samplesX - 1) * 0.5f * cell.x, (lo + hi) * 0.5f * cell.y, (c.samplesZ - 1) * 0.5f * cell.z);
    out.shape = std::move(field);
    return true;
}

}  // namespace

// Defaulted here because deleting through unique_ptr needs the complete Bullet types, which the
// header only declares.
BuiltShape::BuiltShape() = default;
BuiltShape::~BuiltShape() = default;
BuiltShape::BuiltShape(BuiltShape&&) noexcept = default;
BuiltShape& BuiltShape::operator=(BuiltShape&&) noexcept = default;

std::string Describe(const Component& component) {
    return fmt::format("{} on '{}'", component.GetType().name, component.entity() ? component.entity()->Path() : "?");
}

// Works per axis: (0, NaN, -2) becomes (0.0001, 1, -2).
Vec3 SafeScale(const Vec3& scale) {
    Vec3 s;
    for (int i = 0; i < 3; ++i) {
        const float v = scale[i];
        if (!std::isfinite(v)) s[i] = 1;
        else if (std::fabs(v) < kMinScale) s[i] = v < 0 ? -kMinScale : kMinScale;
        else s[i] = v;
    }
    return s;
}

// Fields that a kind does not use keep their defaults. Vertex, triangle and height data enter only
// as a revision and counts, so an edit that keeps the lengths is noticed only if revision()
// changes. The casts rely on kind() naming the real class.
ShapeKey MakeKey(const Collider& collider, const Vec3& scale) {
    ShapeKey k;
    k.kind = static_cast<int>(collider.kind());
    k.trigger = collider.isTrigger;
    k.center = collider.center;
    k.scale = scale;
    switch (collider.kind()) {
        case ColliderKind::Box: k.size = static_cast<const BoxCollider&>(collider).size; break;
        case ColliderKind::Sphere: k.params[0] = static_cast<const SphereCollider&>(collider).radius; break;
        case ColliderKind::Capsule: {
            const auto& c = static_cast<const CapsuleCollider&>(collider);
            k.params[0] = c.radius;
            k.params[1] = c.height;
            k.params[2] = static_cast<float>(c.direction);
            break;
        }
        case ColliderKind::Mesh: {
            const auto& c = static_cast<const MeshCollider&>(collider);
            k.name = c.mesh;
            k.revision = c.revision();
            k.counts[0] = c.vertices.size();
            k.counts[1] = c.triangles.size();
            break;
        }
        case ColliderKind::Terrain: {
            const auto& c = static_cast<const TerrainCollider&>(collider);
            k.size = c.size;
            k.revision = c.revision();
            // A negative count would turn into a huge size_t without the clamp.
            k.counts[0] = static_cast<size_t>(std::max(c.samplesX, 0));
            k.counts[1] = static_cast<size_t>(std::max(c.samplesZ, 0));
            k.counts[2] = c.heights.size();
            break;
        }
    }
    return k;
}

// Has to test the same fields that MakeKey stores. A field added to only one of them would leave a
// stale shape in use or make the two disagree on an unchanged collider.
bool KeyMatches(const Collider& collider, const Vec3& scale, const ShapeKey& key) {
    const ColliderKind kind = collider.kind();
    if (static_cast<int>(kind) != key.kind || collider.isTrigger != key.trigger || !Same(collider.center, key.center) ||
        !Same(scale, key.scale))
        return false;
    // The fields MakeKey leaves at their defaults for a kind match whenever the kind does.
    switch (kind) {
        case ColliderKind::Box: return Same(static_cast<const BoxCollider&>(collider).size, key.size);
        case ColliderKind::Sphere: return static_cast<const SphereCollider&>(collider).radius == key.params[0];
        case ColliderKind::Capsule: {
            const auto& c = static_cast<const CapsuleCollider&>(collider);
            return c.radius == key.params[0] && c.height == key.params[1] && static_cast<float>(c.direction) == key.params[2];
        }
        case ColliderKind::Mesh:
        case ColliderKind::Terrain: break;
    }
    // Meshes and terrains compare the full key, including name, revision and counts.
    return MakeKey(collider, scale) == key;
}

// Corrections are written back to the collider, so a key made before this call may no longer match
// afterwards, while a second build finds nothing left to correct in those fields.
bool BuildShape(Collider& collider, const Vec3& scale, BuiltShape& out) {
    // Drops the earlier result, so no field of a previous kind survives.
    out = BuiltShape();
    if (!Finite(collider.center)) {
        Log::Error("{}: center {} is not finite; using (0, 0, 0)", Describe(collider), Text(collider.center));
        collider.center = Vec3(0);
    }
    // Dimensions take the magnitude of the scale, while offsets take it signed: mirroring moves
    // the centre to the other side but never makes a size negative.
    const Vec3 s = Abs(scale);
    switch (collider.kind()) {
        case ColliderKind::Box: {
            auto& c = static_cast<BoxCollider&>(collider);
            const Vec3 size = PositiveSize(c.size, 1);
            if (!Same(size, c.size)) {
                Log::Error("{}: size {} must be positive and finite; using {}", Describe(c), Text(c.size), Text(size));
                c.size = size;
            }
            out.halfExtents = size * s * 0.5f;
            out.shape = MakeBox(out.halfExtents);
            out.primitive = RayPrimitive::Box;
            break;
        }
        case ColliderKind::Sphere: {
            auto& c = static_cast<SphereCollider&>(collider);
            const float r = PositiveLength(c.radius, 0.5f);
            if (r != c.radius) {
                Log::Error("{}: radius {} must be positive and finite; using {}", Describe(c), c.radius, r);
                c.radius = r;
            }
            // A sphere cannot be stretched, so the largest axis decides: radius 0.5 at scale (1,
            // 2, 4) becomes 2.
            out.radius = r * std::max({s.x, s.y, s.z});
            out.shape = std::make_unique<btSphereShape>(out.radius);
            out.primitive = RayPrimitive::Sphere;
            break;
        }
        case ColliderKind::Capsule: {
            auto& c = static_cast<CapsuleCollider&>(collider);
            const float r = PositiveLength(c.radius, 0.5f);
            if (r != c.radius) {
                Log::Error("{}: radius {} must be positive and finite; using {}", Describe(c), c.radius, r);
                c.radius = r;
            }
            // Unlike the radius, a height of 0 is allowed; the cylinder below then shrinks to
            // nothing.
            const float h = std::isfinite(c.height) ? std::fabs(c.height) : 2.0f;
            if (h != c.height) {
                Log::Error("{}: height {} must be finite and not negative; using {}", Describe(c), c.height, h);
                c.height = h;
            }
            // Must come before the axis is used as an index into the scale.
            if (c.direction < 0 || c.direction > 2) {
                Log::Error("{}: direction {} must be 0 (x), 1 (y) or 2 (z); using 1", Describe(c), c.direction);
                c.direction = 1;
            }
            const int axis = c.direction;
            const float along = s[axis];
            // The remainder picks the two other axes: for axis 1 they are 2 and 0. The larger one
            // scales the radius.
            const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            const float radius = r * across;
            // Radius 0.5 and height 2 at scale 1 leave a cylinder of 1. Height 0.5 would give
            // -0.5, so it becomes 0 and the shape is a ball of radius 0.5.
            const float cylinder = std::max(0.0f, h * along - 2 * radius);  // Bullet's height leaves out the caps
            if (axis == 0) out.shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
            else if (axis == 1) out.shape = std::make_unique<btCapsuleShape>(radius, cylinder);
            else out.shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
            out.primitive = RayPrimitive::Capsule;
            out.radius = radius;
            out.halfHeight = cylinder * 0.5f;
            out.axis = axis;
            break;
        }
        // Mesh and terrain return from here because their builders set the offset themselves. They
        // stay non-convex with no ray primitive, and receive the signed scale.
        case ColliderKind::Mesh: return BuildMesh(static_cast<MeshCollider&>(collider), scale, out) && CheckShapeLimits(collider, out);
        case ColliderKind::Terrain: return BuildTerrain(static_cast<TerrainCollider&>(collider), scale, out) && CheckShapeLimits(collider, out);
    }
    // Only boxes, spheres and capsules get this far.
    out.offset = collider.center * scale;
    out.convex = true;
    return CheckShapeLimits(collider, out);
}

}  // namespace vx::physics
