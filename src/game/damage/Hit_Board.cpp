/*
 * Passes each hit and objectHealth to BlastParts::WearDown, whose result decides whether the blast
 * follows.
 */
#include "game/damage/Hit_Board.h"

#include "engine/render/MeshRenderer.h"
#include "game/damage/BlastParts.h"

namespace vx::game {

VX_DESCRIBE(Hit_Board) {
    t.VX_FIELD(blastParticle).VX_FIELD(objectHealth).VX_FIELD(objectBlastMaterial).VX_OP(BlastObject);
}

void Hit_Board::OnHit(const RaycastHit& hit, AS_Bullet&) {
    if (BlastParts::WearDown(*this, hit.point, objectHealth)) BlastObject();
}

void Hit_Board::BlastObject() {
    BlastParts::Show(ref_, *this, blastParticle, "blastParticle");
    // Replaces the mesh's whole material list, so objectBlastMaterial has to cover every slot.
    if (MeshRenderer* mesh = BlastParts::Mesh(ref_, *this, entity(), "objectBlastMaterial"))
        mesh->materials = objectBlastMaterial;
}

}  // namespace vx::game
