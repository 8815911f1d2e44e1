#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/Entity.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RayShapes.h"
#include "engine/physics/RigidBody.h"

namespace vx {
using namespace physics;

namespace {

// Math::Normalized, written out where every hit comes through it rather than called.
inline Vec3 UnitNormal(const Vec3& v) {
    const float l = glm::length(v);
    return l < 1e-12f ? Vec3(0) : v / l;
}

// The basis is exactly the identity (as floats compare: -0 is 0), a row at a time.
inline bool Unturned(const btMatrix3x3& m) {
#if defined(__SSE2__)
    const __m128 r0 = _mm_cmpeq_ps(_mm_loadu_ps(&m[0][0]), _mm_setr_ps(1, 0, 0, 0));
    const __m128 r1 = _mm_cmpeq_ps(_mm_loadu_ps(&m[1][0]), _mm_setr_ps(0, 1, 0, 0));
    const __m128 r2 = _mm_cmpeq_ps(_mm_loadu_ps(&m[2][0]), _mm_setr_ps(0, 0, 1, 0));
    return (_mm_movemask_ps(_mm_and_ps(_mm_and_ps(r0, r1), r2)) & 7) == 7;
#else
    return m == btMatrix3x3::getIdentity();
#endif
}

// Ray queries: nearest or every hit, filtered by the collider's layer. Candidates come from
// our ray trees; boxes, spheres and capsules are tested exactly by our own code, meshes and
// height fields by Bullet.
struct RayQuery {
    const PhysicsWorld::Impl* impl = nullptr;
    uint32_t mask = 0;
    float length = 0;
    Vec3 origin{0}, direction{0};
    btVector3 from, to;
    std::vector<RaycastHit>* all = nullptr;  // null: nearest only
    // Nearest only: the nearest hit so far, made into a RaycastHit once the walk is over (most
    // hits a walk meets are beaten by a nearer one).
    const ColliderRecord* nearest = nullptr;
    float nearestT = 0;
    Vec3 nearestNormal{0};
    float reach = 0;  // the length, or a nearest query's nearest hit so far
    bool fromCompounds = false;  // bodies tested through their compounds alone (the reference)

    bool Wants(const ColliderRecord* c) const {
        if (!c || !c->collider) return false;
        const Entity* e = c->collider->entity();  // Collider::layer, without the call
        return Layers::InMask(e ? e->layer : 0, mask);
    }
    float Reach() const { return reach; }

    RaycastHit Hit(const ColliderRecord& c, float t, const Vec3& normal) const {
        RaycastHit hit;
        hit.point = origin + direction * t;
        hit.normal = UnitNormal(normal);
        hit.distance = t;
        hit.collider = c.collider;
        hit.entity = c.collider->entity();
        if (c.owner) hit.rigidbody = c.owner->body;
        hit.isTerrain = c.collider->IsTerrain();
        return hit;
    }
    // `once`: the collider reports no other hit in this query (a box, sphere or capsule); a
    // mesh may report several triangles, of which every-hit queries keep the nearest.
    [[gnu::always_inline]] void Report(const ColliderRecord& c, float t, const Vec3& normal, bool once) {
        if (!all) {
            if (nearest && t >= nearestT) return;
            nearest = &c;
            nearestT = t;
            nearestNormal = normal;
            reach = t;
            return;
        }
        if (!once) {
            for (RaycastHit& h : *all) {
                if (h.collider == c.collider) {
                    if (t < h.distance) h = Hit(c, t, normal);
                    return;
                }
            }
        }
        all->push_back(Hit(c, t, normal));
    }
    std::optional<RaycastHit> Nearest() const {
        if (!nearest) return std::nullopt;
        return Hit(*nearest, nearestT, nearestNormal);
    }

    // The exact test first, the layer after: most candidates miss, and the layer is a few
    // pointers away.
    [[gnu::always_inline]] void TestPrimitive(const ColliderRecord& c, const PrimitiveRay& shape, const btMatrix3x3& basis,
                                              const btVector3& at) {
        float t = 0;
        Vec3 normal(0);
        if (HitPrimitive(shape, basis, at, t, normal) && Wants(&c)) Report(c, t, normal, true);
    }
    [[gnu::always_inline]] void TestPrimitive(const ColliderRecord& c, const btMatrix3x3& basis, const btVector3& at) {
        TestPrimitive(c, PrimitiveRay::Of(c.built), basis, at);
    }
    // The exact test alone, of the shape placed at `at` turned by `basis`: on a hit, t and the
    // world normal. Inline where it is used, so that the shape and placement are read where
    // they lie rather than copied into a call.
    [[gnu::always_inline]] bool HitPrimitive(const PrimitiveRay& s, const btMatrix3x3& basis, const btVector3& at, float& t,
                                             Vec3& normal) const {
        const btMatrix3x3 inverse = basis.transpose();
        const Vec3 p = Vx(inverse * (from - at));  // btTransform's invXform, written out
        const Vec3 d = Vx(inverse * Bt(direction));
        Vec3 n(0);
        bool hit = false;
        switch (s.kind) {
            case physics::RayPrimitive::Box: hit = physics::RayBox(p, d, s.halfExtents, Reach(), t, n); break;
            case physics::RayPrimitive::Sphere: hit = physics::RaySphere(p, d, s.radius, Reach(), t, n); break;
            case physics::RayPrimitive::Capsule:
                hit = physics::RayCapsule(p, d, s.radius, s.halfHeight, s.axis, Reach(), t, n);
                break;
            case physics::RayPrimitive::None: break;
        }
        if (hit) normal = Vx(basis * Bt(n));
        return hit;
    }

    // Meshes and height fields through Bullet's own triangle ray test.
    struct BulletHits : btCollisionWorld::RayResultCallback {
        RayQuery* query = nullptr;
        const ColliderRecord* collider = nullptr;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                                   : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            query->Report(*collider, r.m_hitFraction * query->length, Vx(n), false);
            return query->all ? m_closestHitFraction : r.m_hitFraction;
        }
    };
    void TestBullet(const ColliderRecord& c, const btCollisionObject* o) {
        BulletHits hits;
        hits.query = this;
        hits.collider = &c;
        hits.m_closestHitFraction = Reach() / length;
        btTransform a, b;
        a.setIdentity();
        b.setIdentity();
        a.setOrigin(from);
        b.setOrigin(to);
        btCollisionWorld::rayTestSingle(a, b, const_cast<btCollisionObject*>(o), o->getCollisionShape(),
                                        o->getWorldTransform(), hits);
    }

    // Out of line, as TestObject: the walks that call these keep their registers.
    [[gnu::noinline]] void TestSettled(const SettledItem& item, const ColliderRecord& c) {
        if (item.kind == physics::RayPrimitive::None) {
            TestObject(c.object.get());
            return;
        }
        float t = 0;
        Vec3 normal(0);
        const btTransform placement = item.Placement();
        if (HitPrimitive(item.Shape(), placement.getBasis(), placement.getOrigin(), t, normal) && Wants(&c))
            Report(c, t, normal, true);
    }
    [[gnu::noinline]] void TestObject(const btCollisionObject* o) {
        if (o->getUserIndex() == kColliderObject) {
            const auto* c = static_cast<const ColliderRecord*>(o->getUserPointer());
            const btTransform& xf = o->getWorldTransform();
            if (c->built.primitive != physics::RayPrimitive::None) TestPrimitive(*c, xf.getBasis(), xf.getOrigin());
            else if (Wants(c)) TestBullet(*c, o);
        } else if (o->getUserIndex() == kBodyObject) {
            const auto* b = static_cast<const BodyRecord*>(o->getUserPointer());
            const btTransform& body = o->getWorldTransform();
            if (b->localBoundsValid && b->rayMember && !fromCompounds) {
                TestPrimitive(*b->rayMember, b->rayShape, body.getBasis(), body(b->rayOffset));
                return;
            }
            for (size_t i = 0; i < b->members.size(); ++i) {
                const ColliderRecord* m = b->members[i];
                if (!m || m->childIndex != static_cast<int>(i)) continue;
                // Most members sit unturned in their body's frame: only their offset moves them.
                const btTransform& child = b->compound->getChildTransform(static_cast<int>(i));
                if (Unturned(child.getBasis())) {
                    TestPrimitive(*m, body.getBasis(), body(child.getOrigin()));
                } else {
                    const btTransform placed = body * child;
                    TestPrimitive(*m, placed.getBasis(), placed.getOrigin());
                }
            }
        }
    }
};

}  // namespace

namespace {
// Out of line, so that checking a good ray keeps to a few registers and no string code.
[[gnu::cold, gnu::noinline]] bool RefuseRay(PhysicsWorld::Impl& impl, const Vec3& origin, const Vec3& direction, float length) {
    if (!Finite(origin)) impl.ReportQuery("ray origin " + Text(origin) + " is not finite");
    else if (const float d = glm::length(direction); !std::isfinite(d) || d < 1e-12f)
        impl.ReportQuery("ray direction " + Text(direction) + " has no length or is not finite");
    else impl.ReportQuery(fmt::format("ray length {} is negative or not a number", length));
    return false;
}

// Checks a ray; false (with an error) when it cannot be cast. Infinite lengths become the longest ray.
bool PrepareRay(PhysicsWorld::Impl& impl, const Vec3& origin, const Vec3& direction, float length, Vec3& unit,
                float& useLength) {
    const float dirLength = glm::length(direction);
    if (!Finite(origin) || !std::isfinite(dirLength) || dirLength < 1e-12f || std::isnan(length) || length < 0)
        return RefuseRay(impl, origin, direction, length);
    unit = direction / dirLength;
    useLength = std::min(length, Physics::kMaxRayLength);
    return useLength > 0;
}

// The segment meets the box within reach.
inline bool Crosses(const physics::RaySegment& ray, const physics::Bounds& box, float reach) {
    float enter = 0, leave = reach;
    for (int k = 0; k < 3; ++k) {
        float a = (box.lo[k] - ray.origin[k]) * ray.inverse[k];
        float b = (box.hi[k] - ray.origin[k]) * ray.inverse[k];
        if (ray.negative[k]) std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
    }
    return enter <= leave;
}

// A prepared query, or false when the ray cannot be cast (with an error for bad input).
bool StartRay(PhysicsWorld::Impl& impl, const Vec3& origin, const Vec3& direction, float length, uint32_t mask,
              RayQuery& q) {
    Vec3 unit;
    float len = 0;
    if (!PrepareRay(impl, origin, direction, length, unit, len)) return false;
    q.impl = &impl;
    q.mask = mask;
    q.length = len;
    q.origin = origin;
    q.direction = unit;
    q.from = Bt(origin);
    q.to = Bt(origin + unit * len);
    q.reach = len;
    return true;
}

// Walks our ray trees: bodies and movers first (a near hit there shortens a nearest query's
// reach through the much larger settled tree), then the settled colliders.
template <bool kNearest>
void CastThroughTrees(PhysicsWorld::Impl& impl, RayQuery& q) {
    if (impl.moversChanged) impl.PrepareMovers();
    const physics::RaySegment ray(q.origin, q.direction);
    impl.moverTree.Cast<kNearest>(ray, q.length, q.mask, [&](uint32_t slot, float) {
        if (const btCollisionObject* o = impl.moverObjects[slot]) q.TestObject(o);
        return q.Reach();
    });
    for (size_t i = 0; i < impl.freshMovers.size(); ++i)
        if (Crosses(ray, impl.freshBounds[i], q.Reach())) q.TestObject(impl.freshMovers[i]);
    impl.settledTree.Cast<kNearest>(ray, q.Reach(), [&](uint32_t slot, float) {
        if (impl.settledItems[slot].on) q.TestSettled(impl.settledItems[slot], *impl.settledColliders[slot]);
        return q.Reach();
    });
}
}  // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float length, uint32_t mask) {
    RayQuery q;
    if (!StartRay(*impl_, origin, direction, length, mask, q)) return std::nullopt;
    Refresh();
    CastThroughTrees<true>(*impl_, q);
    return q.Nearest();
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float length, uint32_t mask) {
    std::vector<RaycastHit> out;
    RaycastAll(origin, direction, length, mask, out);
    return out;
}

size_t PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float length, uint32_t mask,
                                std::vector<RaycastHit>& out) {
    out.clear();
    RayQuery q;
    if (!StartRay(*impl_, origin, direction, length, mask, q)) return 0;
    Refresh();
    q.all = &out;
    CastThroughTrees<false>(*impl_, q);
    return out.size();
}

size_t PhysicsWorld::RaycastAllBruteForce(const Vec3& origin, const Vec3& direction, float length, uint32_t mask,
                                          std::vector<RaycastHit>& out) {
    out.clear();
    RayQuery q;
    if (!StartRay(*impl_, origin, direction, length, mask, q)) return 0;
    Refresh();
    q.all = &out;
    q.fromCompounds = true;
    // The same exact tests as above, on every object, with no bounds in the way.
    for (auto& c : impl_->colliders)
        if (c->inWorld) q.TestObject(c->object.get());
    for (auto& b : impl_->bodies)
        if (b->inWorld) q.TestObject(b->object.get());
    return out.size();
}

}  // namespace vx
