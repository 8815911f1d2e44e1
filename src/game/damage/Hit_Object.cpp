/*
 * Wears the object down through BlastParts::WearDown and throws it when that returns true.
 * BlastObject can also be called directly, as Hit_Rdx does, and then ignores objectHealth.
 */
#include "game/damage/Hit_Object.h"

#include "engine/physics/RigidBody.h"
#include "game/damage/BlastParts.h"

namespace vx::game {

VX_DESCRIBE(Hit_Object) {
    t.VX_FIELD(blastParticle)
        .VX_FIELD(objectHealth)
        .VX_FIELD(radius)
        .VX_FIELD(power)
        .VX_FIELD(objectBlastMaterial)
        .VX_OP(BlastObject);
}

void Hit_Object::OnHit(const RaycastHit& hit, AS_Bullet&) {
    if (BlastParts::WearDown(*this, hit.point, objectHealth)) BlastObject();
}

void Hit_Object::BlastObject() {
    BlastParts::Show(ref_, *this, blastParticle, "blastParticle");
    RigidBody* body = BlastParts::Body(ref_, *this, entity());
    if (body) {
        body->SetMass(kBlastMass);
        // `radius` is passed as the force and `power` as the reach, matching the header's notes on
        // the fields.
        BlastParts::Explode(*body, radius, transform().position(), power);
    }
    BlastParts::SetMaterial(ref_, *this, entity(), objectBlastMaterial, "objectBlastMaterial");
    if (body) body->AddForce(Vec3(0, kLift, 0));
}

}  // namespace vx::game
