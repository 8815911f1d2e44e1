/*
 * Builds the component base's type record on first call, so static initialisers elsewhere can use
 * it in any order, and reaches the world through the owning entity.
 */
#include "engine/Component.h"

#include "engine/Entity.h"
#include "engine/World.h"

namespace vx {

TypeInfo& Component::StaticType() {
    static TypeInfo& info = [] () -> TypeInfo& {
        static TypeInfo t;
        t.name = "Component";
        return t;
    }();
    return info;
}
static const TypeRegistrar vx_registrar_Component{Component::StaticType()};
void Component::Describe(TypeBuilder<Component>&) {}

World& Component::world() const { return entity_->world(); }

}  // namespace vx
