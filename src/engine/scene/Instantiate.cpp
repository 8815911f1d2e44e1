// Copies: from a template file, or a deep copy of an existing tree through the descriptors.
#include <charconv>
#include <unordered_map>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneManager.h"

namespace vx {
namespace {

constexpr const char* kCloneSuffix = "(Clone)";

// World placement under `parent` (a scene root when null).
void PlaceAt(Entity& root, const Vec3& position, const Quat& rotation, Entity* parent) {
    Transform& t = root.transform();
    if (parent) {
        const Transform& pt = parent->transform();
        // Turns the world placement into a local one: under an unrotated, unscaled parent at (10,
        // 0, 0), position (12, 0, 0) becomes local (2, 0, 0). The rotation solves parent * local =
        // rotation, and normalize removes rounding drift. Scale is left as it is.
        t.SetLocalPosition(pt.InverseTransformPoint(position));
        t.SetLocalRotation(glm::normalize(glm::inverse(pt.rotation()) * rotation));
    } else {
        t.SetLocalPosition(position);
        t.SetLocalRotation(rotation);
    }
}

std::unique_ptr<Entity> BuildFromTemplate(World& world, const Prefab& prefab) {
    if (prefab.empty()) {
        Log::Error("Instantiate: no template given");
        return nullptr;
    }
    SceneBuilder builder(world, world.GetSystem<SceneManager>().LogSink());
    std::unique_ptr<Entity> root = builder.BuildTemplate(prefab.name);
    // Replaces the root's name only after the build, when the references in the template are
    // already resolved: 'Crate' gives 'Crate(Clone)'. Build failures have gone to the log sink and
    // give null.
    if (root) root->name = prefab.name + kCloneSuffix;
    return root;
}

// Copies one tree. References are written as tokens while copying: those into the copied
// tree become references into the copy, all others keep their exact target.
class TreeCopier {
public:
    explicit TreeCopier(World& world) : world_(world) {}

    // Works in two passes, as a field may refer to an entity that is copied later: CopyInto first
    // makes the entities and components, then CopyFields fills the fields. The index tables are
    // not cleared, so one copier serves one copy.
    std::unique_ptr<Entity> Copy(const Entity& original) {
        std::unique_ptr<Entity> root = world_.NewDetachedEntity(original.name + kCloneSuffix);
        CopyInto(original, *root);
        CopyFields(original.name);
        return root;
    }

private:
    void CopyInto(const Entity& from, Entity& to) {
        // Numbers entities parent first: the root is 0, its first child 1, that child's first
        // child 2. index_ and copies_ must grow together, since CopyFields goes from original to
        // number to copy.
        index_[&from] = copies_.size();
        copies_.push_back(&to);
        to.tag = from.tag;
        to.layer = from.layer;
        to.SetActive(from.IsActiveSelf());
        to.transform().SetLocalPosition(from.transform().localPosition());
        to.transform().SetLocalRotation(from.transform().localRotation());
        to.transform().SetLocalScale(from.transform().localScale());
        for (const auto& c : from.components()) {
            // A new entity already has its transform, and its values were set above.
            if (c.get() == &from.transform()) continue;
            const TypeInfo& type = c->GetType();
            if (!type.create) {
                Log::Error("Instantiate: {} on '{}' cannot be copied", type.name, from.Path());
                continue;
            }
            // Only components that were really made are paired, so CopyFields does not meet a
            // null.
            if (Component* copy = to.AddComponent(type)) pairs_.emplace_back(c.get(), copy);
        }
        for (const auto& child : from.children()) {
            Entity* copy = world_.Attach(world_.NewDetachedEntity(child->name), &to);
            CopyInto(*child, *copy);
        }
    }

    void CopyFields(const std::string& originalName) {
        WriteContext write;
        // A reference to copied entity number 2 is written as byte 1 and '2'; one to an outside
        // entity in slot 7, generation 3 as byte 2 and '7:3'. Unlike a path, neither form depends
        // on names, which siblings may share.
        write.pathOf = [this](const Entity* e) {
            std::string token;
            auto it = index_.find(e);
            if (it != index_.end()) {
                token.push_back('\x01');
                token += std::to_string(it->second);
            } else {
                token.push_back('\x02');
                token += std::to_string(e->SlotIndex());
                token.push_back(':');
                token += std::to_string(e->Generation());
            }
            return token;
        };
        ReadContext read;
        read.resolve = [this](std::string_view token) -> Entity* {
            // A token needs its marker byte and at least one more character; shorter ones, the
            // empty token included, mean no entity.
            if (token.size() < 2) return nullptr;
            const char* p = token.data() + 1;
            const char* end = token.data() + token.size();
            if (token[0] == '\x01') {
                size_t i = 0;
                std::from_chars(p, end, i);
                return i < copies_.size() ? copies_[i] : nullptr;
            }
            if (token[0] != '\x02') return nullptr;
            uint32_t slot = 0, generation = 0;
            auto r = std::from_chars(p, end, slot);
            if (r.ptr < end && *r.ptr == ':') std::from_chars(r.ptr + 1, end, generation);
            return dynamic_cast<Entity*>(Object::Resolve(slot, generation));
        };
        for (const auto& [from, to] : pairs_) {
            for (const FieldInfo* f : to->GetType().AllFields()) {
                // A field travels as the value that get writes and set reads; a failure is logged
                // and the remaining fields are still copied.
                const std::string err = f->set(to, f->get(from, write), read);
                if (!err.empty())
                    Log::Error("Instantiate('{}'): {}.{} on '{}': {}", originalName, to->GetType().name, f->name,
                               from->entity()->Path(), err);
            }
        }
    }

    World& world_;
    std::unordered_map<const Entity*, size_t> index_;
    std::vector<Entity*> copies_;
    std::vector<std::pair<const Component*, Component*>> pairs_;
};

}  // namespace

Entity* World::Instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation, Entity* parent) {
    std::unique_ptr<Entity> root = BuildFromTemplate(*this, prefab);
    if (!root) return nullptr;
    // Placed while still detached, so the entity enters the world at its final position.
    PlaceAt(*root, position, rotation, parent);
    return Attach(std::move(root), parent);
}

// Without a placement the template root keeps its own local placement under the parent.
Entity* World::Instantiate(const Prefab& prefab, Entity* parent) {
    std::unique_ptr<Entity> root = BuildFromTemplate(*this, prefab);
    if (!root) return nullptr;
    return Attach(std::move(root), parent);
}

Entity* World::Instantiate(const Entity& original, const Vec3& position, const Quat& rotation, Entity* parent) {
    TreeCopier copier(*this);
    std::unique_ptr<Entity> root = copier.Copy(original);
    PlaceAt(*root, position, rotation, parent);
    // Attached only once the copy is complete, so parent may lie inside original without the copy
    // including itself.
    return Attach(std::move(root), parent);
}

}  // namespace vx
