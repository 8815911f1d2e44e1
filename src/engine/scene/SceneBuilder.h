#pragma once
// Builds detached entity trees from scene and template data. Entities and components are
// made first; field values are set once the whole tree exists, so references may point
// forward. Every bad item is reported to the sink and skipped; the rest is built.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Value.h"
#include "engine/scene/DataIssue.h"

namespace vx {

class Component;
class Entity;
struct FieldInfo;
class World;

class SceneBuilder {
public:
    using IssueSink = std::function<void(const DataIssue&)>;
    static constexpr int kMaxDepth = 64;  // entities nested below a scene root, templates included

    SceneBuilder(World& world, IssueSink sink);
    ~SceneBuilder();
    SceneBuilder(const SceneBuilder&) = delete;
    SceneBuilder& operator=(const SceneBuilder&) = delete;

    // Scene mode: `scene` is a parsed scene file, `file` how messages name it.
    void BeginScene(std::shared_ptr<const Json> scene, std::string file);
    // Builds whole root trees until at least `entityBudget` entities were made (0: no limit),
    // then, after the last root, sets every field. Returns true once everything is done.
    bool Step(int entityBudget = 0);
    bool Done() const { return done_; }
    // Share of the expected entities built so far, 0..1.
    float Fraction() const;
    std::vector<std::unique_ptr<Entity>> TakeRoots();

    // One template as a detached tree, fields set; nullptr when the template cannot be read.
    std::unique_ptr<Entity> BuildTemplate(std::string_view name);

    int EntitiesBuilt() const { return built_; }

private:
    // One file being read: a scene, or one use of a template. Paths written in it are
    // relative to the scene's roots, or to the template's root.
    struct Context {
        std::string file;
        Entity* root = nullptr;  // template root; null for the scene
        std::string rootName;    // the template root's own name, for messages
        bool isTemplate = false;
        ReadContext read;
    };
    struct PendingField {
        Component* component;
        const FieldInfo* field;
        const Json* value;
        const Context* context;
    };

    Context& NewContext(std::string file, bool isTemplate);
    Entity* NewEntity(std::string name, Entity* parent, Context& ctx);
    Entity* BuildEntry(const Json& entry, Entity* parent, Context& ctx, int depth, std::string_view parentPath);
    Entity* BuildInstance(const Json& entry, Entity* parent, Context& ctx, int depth, std::string_view parentPath);
    void ApplyEntityKeys(const Json& entry, Entity& e, Context& ctx, int depth, bool instance);
    // tag, layer, active, transform; false for any other key.
    bool ApplyProperty(std::string_view key, const Json& value, Entity& e, const Context& ctx);
    void ApplyTransform(const Json& value, Entity& e, const Context& ctx);
    void AddComponentEntry(const Json& item, Entity& e, const Context& ctx);
    void QueueFields(const Json& fields, Component& c, const Context& ctx, const Entity& e);
    void ApplyOverrides(const Json& overrides, Entity& instanceRoot, const std::string& templateName, Context& outer);
    void ApplyPendingFields();
    void CheckTemplateNames(const PendingField& p);

    Entity* Resolve(std::string_view path, const Context& ctx) const;
    std::string PathIn(const Entity& e, const Context& ctx) const;
    void Report(const Context& ctx, std::string entity, std::string component, std::string field, std::string message);

    int CountEntries(const Json& entry, int depth, std::vector<std::string>& chain) const;

    World& world_;
    IssueSink sink_;
    std::deque<Context> contexts_;
    std::vector<PendingField> pending_;
    std::vector<std::unique_ptr<Entity>> roots_;
    std::vector<std::string> templateChain_;

    std::shared_ptr<const Json> scene_;
    std::vector<std::shared_ptr<const Json>> heldTemplates_;  // keeps the values pending_ points into
    const Json* entries_ = nullptr;
    Context* sceneContext_ = nullptr;
    size_t nextRoot_ = 0;
    int built_ = 0;
    int expected_ = 0;
    bool done_ = false;
};

}  // namespace vx
