#pragma once
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Transform.h"

namespace vx {

class World;
class Behaviour;

// An entity's tag: a string that is only ever replaced whole, through assignment, so that
// look-ups by tag can tell whether any tag changed since they last looked.
class EntityTag {
public:
    EntityTag() = default;
    EntityTag(const EntityTag&) = delete;
    EntityTag& operator=(const EntityTag& other) { return *this = other.value_; }
    EntityTag& operator=(std::string value);

    operator const std::string&() const { return value_; }
    const std::string& str() const { return value_; }
    bool operator==(std::string_view other) const { return value_ == other; }

    // Moves on whenever any entity's tag changes.
    static uint64_t Version();

private:
    std::string value_ = "Untagged";
};
std::ostream& operator<<(std::ostream& out, const EntityTag& tag);

class Entity : public Object {
public:
    std::string name;
    EntityTag tag;
    int layer = 0;

    ~Entity() override;

    World& world() const { return *world_; }
    Transform& transform() { return *transform_; }
    const Transform& transform() const { return *transform_; }

    // --- activation ---
    bool IsActiveSelf() const { return activeSelf_; }
    bool IsActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // --- hierarchy ---
    Entity* parent() const { return parent_; }
    const std::vector<std::unique_ptr<Entity>>& children() const { return children_; }
    Entity* FindChild(std::string_view childName) const;
    // A path of child names joined by "/" below this entity.
    Entity* FindDescendantPath(std::string_view path) const;
    Entity& Root();
    // Path from the scene root, names joined by "/".
    std::string Path() const;
    // Moves this entity under `newParent` (nullptr: a scene root). keepWorld keeps the world
    // placement; otherwise the local values stay as they are.
    void SetParent(Entity* newParent, bool keepWorld = true);
    // Moves on whenever any entity is moved under another parent (SetParent): what depends on
    // the entities above something (a collider's owning body) looks again when it has moved.
    static uint64_t ParentVersion();
    int SiblingIndex() const;

    // --- components ---
    template <class T>
    T* AddComponent() {
        return static_cast<T*>(AddComponent(std::make_unique<T>()));
    }
    Component* AddComponent(std::unique_ptr<Component> component);
    Component* AddComponent(const TypeInfo& type);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    Component* GetComponent(const TypeInfo& type) const;
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitDown(includeInactive, [&](const Entity& e) {
            found = e.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Entity* e = this; e; e = e->parent_)
            if (T* t = e->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitDown(includeInactive, [&](const Entity& e) {
            for (const auto& c : e.components_)
                if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
            return true;
        });
        return out;
    }

    // Depth first from this entity, parents before children; `visit` returns false to stop.
    // Without includeInactive, inactive entities and everything below them are skipped.
    template <class F>
    bool VisitDown(bool includeInactive, F&& visit) const {
        if (!includeInactive && !activeInHierarchy_) return true;
        if (!visit(*this)) return false;
        for (const auto& child : children_)
            if (!child->VisitDown(includeInactive, visit)) return false;
        return true;
    }

    bool IsBeingRemoved() const { return removing_; }

private:
    friend class World;
    Entity(World& world, std::string entityName);

    void RefreshActive(bool parentActive);
    void ActivateComponents();
    void DeactivateComponents();
    void ActivateBehaviour(Behaviour& b);
    // Joins or leaves the world's tree; activation follows.
    void SetAttached(bool attached);
    void RunRemovalSteps();

    World* world_;
    Transform* transform_ = nullptr;
    Entity* parent_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<Entity>> children_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // set once the entity joins the world
    bool attached_ = false;
    bool removing_ = false;
    bool persistent_ = false;
};

}  // namespace vx
