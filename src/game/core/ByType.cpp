/*
 * Looks a type name up in the reflection registry and tests each component against the descriptor
 * found, so a behaviour of a derived type matches too.
 */
#include "game/core/ByType.h"

#include "engine/Reflection.h"

namespace vx::game {

Behaviour* FindBehaviour(const Entity* e, std::string_view typeName, bool below, bool includeInactive) {
    if (!e) return nullptr;
    const TypeInfo* type = Types::Find(typeName);
    if (!type) return nullptr;
    Behaviour* found = nullptr;
    auto check = [&](const Entity& x) {
        for (const auto& c : x.components())
            if (c->GetType().IsA(*type)) {
                // IsA() can match a component that is not a Behaviour; the cast then gives null
                // and the loop goes on to the next one.
                found = dynamic_cast<Behaviour*>(c.get());
                if (found) return false;
            }
        return true;
    };
    if (below) e->VisitDown(includeInactive, check);
    else check(*e);
    return found;
}

void SetBehaviourEnabled(const Entity* e, std::string_view typeName, bool below, bool on) {
    if (Behaviour* b = FindBehaviour(e, typeName, below)) b->SetEnabled(on);
}

}  // namespace vx::game
