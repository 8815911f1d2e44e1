#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>

#include "engine/Entity.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RayShapes.h"
#include "engine/physics/RigidBody.h"

namespace vx {
using namespace physics;

namespace {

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
    RaycastHit nearest;
    bool found = false;

    bool Wants(const ColliderRecord* c) const {
        return c && c->collider && Layers::InMask(c->collider->layer(), mask);
    }
    float Reach() const { return all || !found ? length : nearest.distance; }

    void Report(const ColliderRecord& c, float t, const Vec3& normal) {
        RaycastHit hit;
        hit.point = origin + direction * t;
        hit.normal = Math::Normalized(normal);
        hit.distance = t;
        hit.collider = c.collider;
        hit.entity = c.collider->entity();
        if (c.owner) hit.rigidbody = c.owner->body;
        hit.isTerrain = c.collider->IsTerrain();
        if (!all) {
            if (found && t >= nearest.distance) return;
            nearest = hit;
            found = true;
            return;
        }
        // One hit per collider (a mesh may report several triangles): the nearest.
        for (RaycastHit& h : *all) {
            if (h.collider == hit.collider) {
                if (t < h.distance) h = hit;
                return;
            }
        }
        all->push_back(hit);
    }

    // The exact test first, the layer after: most candidates miss, and the layer is a few
    // pointers away.
    void TestPrimitive(const ColliderRecord& c, const PrimitiveRay& s, const btTransform& placement) {
        float t = 0;
        Vec3 normal(0);
        if (HitPrimitive(s, placement, t, normal) && Wants(&c)) Report(c, t, normal);
    }
    // The exact test alone: on a hit, t and the world normal.
    bool HitPrimitive(const PrimitiveRay& s, const btTransform& placement, float& t, Vec3& normal) const {
        const Vec3 p = Vx(placement.invXform(from));
        const Vec3 d = Vx(placement.getBasis().transpose() * Bt(direction));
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
        if (hit) normal = Vx(placement.getBasis() * Bt(n));
        return hit;
    }

    // Meshes and height fields through Bullet's own triangle ray test.
    struct BulletHits : btCollisionWorld::RayResultCallback {
        RayQuery* query = nullptr;
        const ColliderRecord* collider = nullptr;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                                   : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            query->Report(*collider, r.m_hitFraction * query->length, Vx(n));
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

    void TestObject(const btCollisionObject* o) {
        if (o->getUserIndex() == kColliderObject) {
            const auto* c = static_cast<const ColliderRecord*>(o->getUserPointer());
            if (c->built.primitive != physics::RayPrimitive::None) TestPrimitive(*c, PrimitiveRay::Of(c->built), o->getWorldTransform());
            else if (Wants(c)) TestBullet(*c, o);
        } else if (o->getUserIndex() == kBodyObject) {
            const auto* b = static_cast<const BodyRecord*>(o->getUserPointer());
            for (size_t i = 0; i < b->members.size(); ++i) {
                const ColliderRecord* m = b->members[i];
                if (!m || m->childIndex != static_cast<int>(i)) continue;
                // Most members sit unturned in their body's frame: only their offset moves them.
                const btTransform& child = b->compound->getChildTransform(static_cast<int>(i));
                const btTransform& body = o->getWorldTransform();
                if (child.getBasis() == btMatrix3x3::getIdentity())
                    TestPrimitive(*m, PrimitiveRay::Of(m->built), btTransform(body.getBasis(), body(child.getOrigin())));
                else
                    TestPrimitive(*m, PrimitiveRay::Of(m->built), body * child);
            }
        }
    }
};

}  // namespace

namespace {
// Checks a ray; false (with an error) when it cannot be cast. Infinite lengths become the longest ray.
bool PrepareRay(PhysicsWorld::Impl& impl, const Vec3& origin, const Vec3& direction, float length, Vec3& unit,
                float& useLength) {
    if (!Finite(origin)) {
        impl.ReportQuery("ray origin " + Text(origin) + " is not finite");
        return false;
    }
    const float dirLength = glm::length(direction);
    if (!std::isfinite(dirLength) || dirLength < 1e-12f) {
        impl.ReportQuery("ray direction " + Text(direction) + " has no length or is not finite");
        return false;
    }
    if (std::isnan(length) || length < 0) {
        impl.ReportQuery(fmt::format("ray length {} is negative or not a number", length));
        return false;
    }
    unit = direction / dirLength;
    useLength = std::min(length, Physics::kMaxRayLength);
    return useLength > 0;
}
}  // namespace

namespace {
// The segment meets the box within reach.
bool Crosses(const physics::RaySegment& ray, const physics::Bounds& box, float reach) {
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
        const SettledItem& item = impl.settledItems[slot];
        if (!item.on) return q.Reach();
        if (item.kind == physics::RayPrimitive::None) {
            q.TestObject(impl.settledColliders[slot]->object.get());
            return q.Reach();
        }
        float t = 0;
        Vec3 normal(0);
        if (q.HitPrimitive(item.Shape(), item.Placement(), t, normal)) {
            const ColliderRecord* c = impl.settledColliders[slot];
            if (q.Wants(c)) q.Report(*c, t, normal);
        }
        return q.Reach();
    });
}
}  // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float length, uint32_t mask) {
    RayQuery q;
    if (!StartRay(*impl_, origin, direction, length, mask, q)) return std::nullopt;
    Refresh();
    CastThroughTrees<true>(*impl_, q);
    if (!q.found) return std::nullopt;
    return q.nearest;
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
    // The same exact tests as above, on every object, with no bounds in the way.
    for (auto& c : impl_->colliders)
        if (c->inWorld) q.TestObject(c->object.get());
    for (auto& b : impl_->bodies)
        if (b->inWorld) q.TestObject(b->object.get());
    return out.size();
}

}  // namespace vx
