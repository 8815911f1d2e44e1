#pragma once
#include <string>

#include "engine/Object.h"
#include "engine/Reflection.h"

namespace vx {

class Entity;
class Transform;
class World;

// Anything attached to an entity: the transform, behaviours and the engine's own parts.
class Component : public Object {
public:
    using Self = Component;
    using Base = Component;
    static TypeInfo& StaticType();
    virtual const TypeInfo& GetType() const { return StaticType(); }
    static void Describe(TypeBuilder<Component>& t);

    Entity* entity() const { return entity_; }
    Transform& transform() const;
    World& world() const;

    // Engine hooks; behaviours get their own lifecycle on top (see Behaviour).
    virtual void OnAttached() {}
    // Activation in the hierarchy changed (engine components keep queries and drawing in step).
    virtual void OnActiveChanged(bool activeInHierarchy) {}
    virtual void OnDetached() {}

private:
    friend class Entity;
    Entity* entity_ = nullptr;
};

}  // namespace vx
