#pragma once
#include <string>
#include <type_traits>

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
    // Kept beside the entity link: behaviours read their transform many times a frame, and the
    // entity's own copy is one more cache line away.
    Transform& transform() const { return *transform_; }
    World& world() const;

    // Engine hooks; behaviours get their own lifecycle on top (see Behaviour).
    virtual void OnAttached() {}
    // Activation in the hierarchy changed (engine components keep queries and drawing in step).
    virtual void OnActiveChanged(bool activeInHierarchy) {}
    virtual void OnDetached() {}

private:
    friend class Entity;
    Entity* entity_ = nullptr;
    Transform* transform_ = nullptr;  // the entity's, set as the component joins it
};

// `c` as a T, or null. A type that declares itself with VX_COMPONENT is told by its type record
// (a walk of a few base links); dynamic_cast compares type names through the whole hierarchy and
// made component look-ups one of the larger costs of a frame. Other types (interfaces, classes
// that inherit a component's declaration) still go through dynamic_cast.
template <class T>
T* ComponentCast(Component* c) {
    if constexpr (requires { typename T::Self; T::StaticType(); }) {
        if constexpr (std::is_same_v<typename T::Self, T>)
            return c && c->GetType().IsA(T::StaticType()) ? static_cast<T*>(c) : nullptr;
        else
            return dynamic_cast<T*>(c);
    } else {
        return dynamic_cast<T*>(c);
    }
}

}  // namespace vx
