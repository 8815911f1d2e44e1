/*
 * Keeps the entity tree and runs component callbacks as entities switch on and off. An entity owns
 * its components and children, while parent and transform links are plain pointers. SetActive and
 * SetParent lead to RefreshActive, which compares the combined state with the stored one, tells
 * the world, then runs a component pass and goes down to the children. Callbacks may change state
 * midway, so those loops go by index and the activation checks are repeated.
 */
#include "engine/Entity.h"

#include <ostream>

#include "engine/Behaviour.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace vx {

namespace {
// Shared by every world in the process. Starting at 1 lets a reader that remembers 0 see a change
// on its first look.
uint64_t tagVersion = 1;
uint64_t parentVersion = 1;  // see Entity::ParentVersion
}  // namespace

EntityTag& EntityTag::operator=(std::string value) {
    // Equal text leaves the version alone, so reassigning the same tag does not make look-ups
    // start over.
    if (value != value_) {
        value_ = std::move(value);
        ++tagVersion;
    }
    return *this;
}

uint64_t EntityTag::Version() { return tagVersion; }

uint64_t Entity::ParentVersion() { return parentVersion; }

std::ostream& operator<<(std::ostream& out, const EntityTag& tag) { return out << tag.str(); }

Entity::Entity(World& world, std::string entityName) : name(std::move(entityName)), world_(&world) {
    auto t = std::make_unique<Transform>();
    // Taken before the move empties `t`. The transform becomes the first component, and it is its
    // own transform_ too.
    transform_ = t.get();
    t->entity_ = this;
    t->transform_ = t.get();
    components_.push_back(std::move(t));
}

Entity::~Entity() {
    // Children first, then components, so that nothing below refers to a half-gone parent.
    transform_->ForgetChildren();
    children_.clear();
    components_.clear();
}

void Entity::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // A root has no parent to hold it back, so it counts as having an active one.
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void Entity::SetAttached(bool attached) {
    // Only flags change here; callbacks wait until RefreshActive reads them.
    attached_ = attached;
    for (const auto& child : children_) child->SetAttached(attached);
}

void Entity::RefreshActive(bool parentActive) {
    // All four conditions must hold. Switching on an entity under an inactive parent sets
    // activeSelf_ but leaves `now` false, so no callback runs until the parent comes on and
    // recurses here.
    const bool now = attached_ && !removing_ && parentActive && activeSelf_;
    if (now == activeInHierarchy_) return;
    // Stored before any callback, so that callbacks and the loops below see the new state.
    activeInHierarchy_ = now;
    world_->ActivityChanged(*this);
    if (now) {
        ActivateComponents();
        // Callbacks may add, remove or deactivate children; walk by index and re-check.
        for (size_t i = 0; i < children_.size() && activeInHierarchy_; ++i)
            children_[i]->RefreshActive(activeInHierarchy_);
    } else {
        // A disable step may switch this entity back on; that activation has already enabled
        // everything below, so the switch-off stops where it is.
        DeactivateComponents();
        for (size_t i = 0; i < children_.size() && !activeInHierarchy_; ++i) children_[i]->RefreshActive(false);
    }
}

void Entity::ActivateBehaviour(Behaviour& b) {
    if (!b.created_) {
        // Set before OnCreate, so that an activation triggered from inside it cannot create the
        // behaviour twice.
        b.created_ = true;
        b.OnCreate();
    }
    // Read after OnCreate, which may have switched the entity or behaviour off. enableCalled_
    // keeps OnEnable and OnDisable paired.
    if (activeInHierarchy_ && b.enabled_ && !b.enableCalled_) {
        b.SetEnableCalled(true);
        b.OnEnable();
        if (!b.started_) world_->QueueStart(b);
    }
}

void Entity::ActivateComponents() {
    // The world hears of activation before the components do, and of deactivation after them.
    world_->NotifyActiveChanged(*this, true);
    for (size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
        Component* c = components_[i].get();
        c->OnActiveChanged(true);
        if (auto* b = dynamic_cast<Behaviour*>(c)) ActivateBehaviour(*b);
    }
}

void Entity::DeactivateComponents() {
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (auto* b = dynamic_cast<Behaviour*>(c)) {
            // A behaviour that was disabled, or never reached OnEnable, gets no OnDisable.
            if (b->enableCalled_) {
                b->SetEnableCalled(false);
                b->OnDisable();
                if (activeInHierarchy_) return;  // switched back on from that step
            }
            world_->StopRoutines(*b, {});
        }
        c->OnActiveChanged(false);
    }
    world_->NotifyActiveChanged(*this, false);
}

// Behaviours get OnRemove from the top of the tree down, while OnDetached runs from the bottom up,
// since the children's steps finish before this entity's last loop. A behaviour that was never
// created gets no OnRemove.
void Entity::RunRemovalSteps() {
    for (size_t i = 0; i < components_.size(); ++i) {
        if (auto* b = dynamic_cast<Behaviour*>(components_[i].get())) {
            if (b->created_) b->OnRemove();
            world_->StopRoutines(*b, {});
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->RunRemovalSteps();
    for (const auto& c : components_) c->OnDetached();
}

Entity* Entity::FindChild(std::string_view childName) const {
    for (const auto& child : children_)
        if (child->name == childName) return child.get();
    return nullptr;
}

// For "a/b" the first pass looks up "a" and leaves "b"; the second finds no slash, takes the rest
// and ends the loop. An empty path gives this entity, and a missing name gives null.
Entity* Entity::FindDescendantPath(std::string_view path) const {
    const Entity* at = this;
    while (!path.empty() && at) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        at = at->FindChild(part);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Entity*>(at);
}

Entity& Entity::Root() {
    Entity* e = this;
    while (e->parent_) e = e->parent_;
    return *e;
}

std::string Entity::Path() const {
    std::string path = name;
    for (const Entity* p = parent_; p; p = p->parent_) path = p->name + "/" + path;
    return path;
}

int Entity::SiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : (world_->IsPersistent(this) ? world_->persistentRoots_ : world_->roots_);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void Entity::SetParent(Entity* newParent, bool keepWorld) {
    if (newParent == parent_) return;
    // The walk starts at newParent itself, so parenting an entity to itself is refused too, before
    // anything has changed.
    for (const Entity* p = newParent; p; p = p->parent_) {
        if (p == this) {
            Log::Error("SetParent: '{}' cannot become a child of its own descendant '{}'", name, newParent->name);
            return;
        }
    }
    // Read while the old parent is still linked; after the relink these would describe the new
    // placement.
    const Vec3 worldPos = transform_->position();
    const Quat worldRot = transform_->rotation();
    const Vec3 worldScale = transform_->lossyScale();

    auto& from = parent_ ? parent_->children_ : (world_->IsPersistent(this) ? world_->persistentRoots_ : world_->roots_);
    std::unique_ptr<Entity> self;
    for (auto it = from.begin(); it != from.end(); ++it) {
        if (it->get() == this) {
            // Ownership leaves the list first, so erasing the emptied slot does not destroy this
            // entity.
            self = std::move(*it);
            from.erase(it);
            break;
        }
    }
    if (!self) return;  // detached tree under construction never reaches here
    parent_ = newParent;
    ++parentVersion;
    transform_->SetParentTransform(newParent ? newParent->transform_ : nullptr);
    if (newParent) newParent->children_.push_back(std::move(self));
    else world_->roots_.push_back(std::move(self));

    if (keepWorld) {
        transform_->SetPosition(worldPos);
        transform_->SetRotation(worldRot);
        const Vec3 parentScale = newParent ? newParent->transform().lossyScale() : Vec3(1);
        // A world scale of 2 under a parent scale of 4 gives a local 0.5. The floor keeps a parent
        // scale of 0 from dividing by zero.
        transform_->SetLocalScale(worldScale / glm::max(parentScale, Vec3(1e-12f)));
    } else {
        transform_->MarkDirty();
    }
    world_->MarkOrderDirty();
    // Comes last, so that callbacks find the links, placement and lists already settled.
    RefreshActive(newParent ? newParent->activeInHierarchy_ : true);
}

Component* Entity::AddComponent(std::unique_ptr<Component> component) {
    if (!component) return nullptr;
    // The constructor has already made the only transform. On refusal the passed component is
    // destroyed with its unique_ptr.
    if (dynamic_cast<Transform*>(component.get())) {
        Log::Error("'{}' already has a Transform", name);
        return nullptr;
    }
    Component* c = component.get();
    // The links must be in place before OnAttached, which may use entity(), transform() or
    // world().
    c->entity_ = this;
    c->transform_ = transform_;
    auto* b = dynamic_cast<Behaviour*>(c);
    if (b) b->world_ = world_;
    components_.push_back(std::move(component));
    c->OnAttached();
    world_->MarkOrderDirty();
    // On an inactive entity the component just waits in the list for ActivateComponents.
    if (activeInHierarchy_) {
        c->OnActiveChanged(true);
        if (b) ActivateBehaviour(*b);
    }
    return c;
}

Component* Entity::AddComponent(const TypeInfo& type) {
    if (!type.create) {
        Log::Error("component type '{}' cannot be created", type.name);
        return nullptr;
    }
    return AddComponent(type.create());
}

Component* Entity::GetComponent(const TypeInfo& type) const {
    // The first match in order of adding wins, and derived types match as well.
    for (const auto& c : components_)
        if (c->GetType().IsA(type)) return c.get();
    return nullptr;
}

}  // namespace vx
