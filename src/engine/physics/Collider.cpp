/*
 * Registers colliders with the physics world while their entity is active and passes on field
 * changes made through the setters. Leaving and change notices go through physics_, and are
 * skipped when it is null.
 */
#include "engine/physics/Collider.h"

#include "engine/Entity.h"
#include "engine/World.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace vx {

VX_DESCRIBE(Collider) { t.VX_FIELD(isTrigger).VX_FIELD(center); }
VX_DESCRIBE(BoxCollider) { t.VX_FIELD(size); }
VX_DESCRIBE(SphereCollider) { t.VX_FIELD(radius); }
VX_DESCRIBE(CapsuleCollider) { t.VX_FIELD(radius).VX_FIELD(height).VX_FIELD(direction); }

// Covers a collider destroyed while it still has a physics world.
Collider::~Collider() {
    if (physics_) physics_->Unregister(*this);
}

void Collider::OnActiveChanged(bool activeInHierarchy) {
    // Joining looks the system up through the entity's world; leaving uses the stored pointer and
    // needs no lookup.
    if (activeInHierarchy) world().GetSystem<PhysicsWorld>().Register(*this);
    else if (physics_) physics_->Unregister(*this);
}

void Collider::OnDetached() {
    if (physics_) physics_->Unregister(*this);
}

void Collider::MarkChanged() {
    if (physics_) physics_->MarkChanged(*this);
}

void Collider::SetTrigger(bool on) {
    isTrigger = on;
    MarkChanged();
}

void Collider::SetCenter(const Vec3& c) {
    center = c;
    MarkChanged();
}

RigidBody* Collider::attachedRigidbody() const { return entity() ? entity()->GetComponentInParent<RigidBody>() : nullptr; }

const std::string& Collider::tag() const {
    // Returned by reference, so the empty tag must outlive the call.
    static const std::string none;
    return entity() ? entity()->tag : none;
}

// A collider without an entity counts as layer 0.
int Collider::layer() const { return entity() ? entity()->layer : 0; }

void BoxCollider::SetSize(const Vec3& s) {
    size = s;
    MarkChanged();
}

void SphereCollider::SetRadius(float r) {
    radius = r;
    MarkChanged();
}

void CapsuleCollider::SetRadius(float r) {
    radius = r;
    MarkChanged();
}

void CapsuleCollider::SetHeight(float h) {
    height = h;
    MarkChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    direction = axis;
    MarkChanged();
}

}  // namespace vx
