/*
 * Keeps the world's list of 2D colliders and answers point queries by scanning it. Register and
 * Unregister maintain the list together with each collider's physics_ pointer, which tells which
 * world holds it. A query filters by layer mask, tests the shape and then sorts the hits, and the
 * single-hit form takes the first of that order.
 */
#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>

#include "engine/Entity.h"
#include "engine/physics/Collider2D.h"

namespace vx {
using namespace physics;

void PhysicsWorld::Register(Collider2D& c) {
    if (c.physics_) return;
    c.physics_ = this;
    c.activation_ = ++activations2D_;
    colliders2D_.push_back(&c);
    if (auto* box = dynamic_cast<BoxCollider2D*>(&c)) {
        // A bad size is only logged: the collider is in the list by now and stays there.
        if (!(box->size.x >= 0 && box->size.y >= 0) || !std::isfinite(box->size.x) || !std::isfinite(box->size.y))
            Log::Error("{}: size ({}, {}) must be finite and not negative; it is never hit", physics::Describe(c),
                       box->size.x, box->size.y);
    } else if (auto* circle = dynamic_cast<CircleCollider2D*>(&c)) {
        if (!(circle->radius >= 0) || !std::isfinite(circle->radius))
            Log::Error("{}: radius {} must be finite and not negative; it is never hit", physics::Describe(c),
                       circle->radius);
    }
}

void PhysicsWorld::Unregister(Collider2D& c) {
    // A collider held by another world or by none is left alone, so a second call does nothing.
    if (c.physics_ != this) return;
    c.physics_ = nullptr;
    colliders2D_.erase(std::remove(colliders2D_.begin(), colliders2D_.end(), &c), colliders2D_.end());
}

std::vector<Collider2D*> PhysicsWorld::OverlapPointAll(const Vec2& point, uint32_t mask) const {
    std::vector<Collider2D*> out;
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
        impl_->ReportQuery(fmt::format("2D point ({}, {}) is not finite", point.x, point.y));
        return out;
    }
    for (Collider2D* c : colliders2D_)
        if (Layers::InMask(c->entity()->layer, mask) && c->OverlapPoint(point)) out.push_back(c);
    // Smaller z comes first. At equal z the later registration wins: activations 3 and 7 come out
    // as 7, 3.
    std::stable_sort(out.begin(), out.end(), [](const Collider2D* a, const Collider2D* b) {
        const float za = a->transform().position().z, zb = b->transform().position().z;
        if (za != zb) return za < zb;
        return a->activation_ > b->activation_;
    });
    return out;
}

Collider2D* PhysicsWorld::OverlapPoint(const Vec2& point, uint32_t mask) const {
    const std::vector<Collider2D*> all = OverlapPointAll(point, mask);
    return all.empty() ? nullptr : all.front();
}

}  // namespace vx
