#pragma once
// Scene references that a behaviour needs but the scene may leave empty. A missing one is
// reported once per behaviour and field, and the step that needed it is skipped.
#include <set>
#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Entity.h"

namespace vx::game {

class RefCheck {
public:
    // The entity, or null after logging (once) that `field` of `owner` is not set. Inline: the
    // per-frame steps of every soldier ask it, and a set reference is one look-up.
    Entity* operator()(const Behaviour& owner, const Handle<Entity>& ref, std::string_view field) {
        Entity* e = ref.get();
        if (!e) [[unlikely]]
            Report(owner, field, "is not set");
        return e;
    }
    // The first component of type T on the referenced entity, or null after logging once.
    template <class T>
    T* On(const Behaviour& owner, const Handle<Entity>& ref, std::string_view field) {
        Entity* e = (*this)(owner, ref, field);
        if (!e) return nullptr;
        T* c = e->GetComponent<T>();
        if (!c) Report(owner, field, "has no " + T::StaticType().name);
        return c;
    }
    void Report(const Behaviour& owner, std::string_view field, std::string_view problem);

private:
    std::set<std::string, std::less<>> reported_;
};

}  // namespace vx::game
