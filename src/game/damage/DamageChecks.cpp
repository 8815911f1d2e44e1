// Data checks of the soldiers' damage set-up in the scenes: a soldier that can never die makes
// its level unwinnable, and a body or head receiver without a damage state cannot hurt anyone.
// Templates are checked where scenes use them: a part on its own (a soldier's figure, which the
// corpses share) has no damage state of its own.
#include "engine/Entity.h"
#include "engine/scene/Validation.h"
#include "game/damage/DamageManager.h"
#include "game/damage/Hit_Body.h"
#include "game/damage/Hit_Head.h"

namespace vx::game {
namespace {

void CheckReceiver(const AS_BulletHiter& receiver, const std::string& file, Validation::Result& result) {
    const Entity* root = receiver.RootObject ? receiver.RootObject.get() : receiver.entity();
    if (root && root->GetComponent<DamageManager>()) return;
    result.Add({file, receiver.entity()->Path(), receiver.GetType().name, "RootObject",
                "its root object has no DamageManager, so its hits do nothing"});
}

void CheckTree(const Entity& tree, const std::string& file, Validation::Result& result) {
    tree.VisitDown(true, [&](const Entity& e) {
        if (const auto* soldier = e.GetComponent<DamageManager>(); soldier && soldier->deadbody.empty())
            result.Add({file, e.Path(), "DamageManager", "deadbody",
                        "no corpse variants: this soldier can never die, so its level can never be won"});
        if (const auto* body = e.GetComponent<Hit_Body>()) CheckReceiver(*body, file, result);
        if (const auto* head = e.GetComponent<Hit_Head>()) CheckReceiver(*head, file, result);
        return true;
    });
}

void CheckScenes(const std::string& dataDir, Validation::Result& result) {
    Validation::ForEachSceneRoot(dataDir, [&](const Entity& root, const std::string& file) {
        CheckTree(root, file, result);
    });
}

const Validation::Registrar scenes("soldier damage", CheckScenes);

}  // namespace
}  // namespace vx::game
