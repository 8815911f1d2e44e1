/*
 * Turns scene and template JSON into entity trees in two phases: entries are built recursively
 * into entities with components while field values are only queued, and the queue is applied once
 * the last entity exists. That order lets a field refer to an entity that comes later. The scene
 * and each use of a template get a Context, so paths and messages are relative to the file that
 * wrote them. A scene needs BeginScene, Step until it returns true, then TakeRoots; a single
 * template needs just BuildTemplate. Faulty items are reported to the sink, and building goes on
 * with the rest.
 */
#include "engine/scene/SceneBuilder.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/Entity.h"
#include "engine/Reflection.h"
#include "engine/World.h"
#include "engine/physics/ShapeLimits.h"
#include "engine/scene/SceneFiles.h"

namespace vx {
namespace {

bool IsOneOf(std::string_view key, std::initializer_list<std::string_view> keys) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool IntIn(const Json& v, long long lo, long long hi, long long& out) {
    // Unsigned numbers go first, as is_number_integer is true for them too: 18446744073709551615
    // read as signed would become -1. hi must not be negative for the cast to hold. Numbers
    // written with a fraction, such as 3.0, are refused, and out may be written even when the
    // result is false.
    if (v.is_number_unsigned()) {
        const auto u = v.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(hi)) return false;
        out = static_cast<long long>(u);
    } else if (v.is_number_integer()) {
        out = v.get<long long>();
    } else {
        return false;
    }
    return out >= lo && out <= hi;
}

std::string Join(std::string_view parent, std::string_view name) {
    if (parent.empty()) return std::string(name);
    return std::string(parent) + "/" + std::string(name);
}

// Gathers strings from nested lists in order; objects and other values are passed over.
void CollectStrings(const Json& j, std::vector<std::string>& out) {
    if (j.is_string()) out.push_back(j.get<std::string>());
    else if (j.is_array())
        for (const Json& x : j) CollectStrings(x, out);
}

}  // namespace

SceneBuilder::SceneBuilder(World& world, IssueSink sink) : world_(world), sink_(std::move(sink)) {}
SceneBuilder::~SceneBuilder() = default;

SceneBuilder::Context& SceneBuilder::NewContext(std::string file, bool isTemplate) {
    Context& ctx = contexts_.emplace_back();
    ctx.file = std::move(file);
    ctx.isTemplate = isTemplate;
    // The resolver keeps the addresses of this builder and of the context, and queued fields keep
    // the context too, so contexts_ must not move its elements as it grows and the builder must
    // stay in place.
    const Context* self = &ctx;
    ctx.read.resolve = [this, self](std::string_view path) { return Resolve(path, *self); };
    return ctx;
}

void SceneBuilder::Report(const Context& ctx, std::string entity, std::string component, std::string field,
                          std::string message) {
    if (sink_) sink_(DataIssue{ctx.file, std::move(entity), std::move(component), std::move(field), std::move(message)});
}

std::string SceneBuilder::PathIn(const Entity& e, const Context& ctx) const {
    // In a template the path starts at the file's own root name, whatever the instance is called:
    // an entity Gun below a root that the file names Player shows as 'Player/Gun', even if the
    // scene renamed that root Hero. An entity outside the root falls back to its full path.
    if (!ctx.isTemplate || !ctx.root) return e.Path();
    std::string path;
    const Entity* at = &e;
    while (at && at != ctx.root) {
        path = path.empty() ? at->name : at->name + "/" + path;
        at = at->parent();
    }
    if (!at) return e.Path();
    return path.empty() ? ctx.rootName : ctx.rootName + "/" + path;
}

Entity* SceneBuilder::Resolve(std::string_view path, const Context& ctx) const {
    // Within a template '.' is its root and other paths start below it, so they work wherever the
    // instance hangs.
    if (ctx.isTemplate) {
        if (!ctx.root || path.empty()) return nullptr;
        if (path == ".") return ctx.root;
        return ctx.root->FindDescendantPath(path);
    }
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // In a scene the first part names a root: 'Player/Gun' splits into 'Player' and 'Gun'. Roots
    // may share a name, so a root without the rest of the path does not end the search.
    for (const auto& root : roots_) {
        if (root->name != first) continue;
        if (rest.empty()) return root.get();
        if (Entity* found = root->FindDescendantPath(rest)) return found;
    }
    return nullptr;
}

// ---------------------------------------------------------------- scene mode

void SceneBuilder::BeginScene(std::shared_ptr<const Json> scene, std::string file) {
    scene_ = std::move(scene);
    sceneContext_ = &NewContext(std::move(file), false);
    Context& ctx = *sceneContext_;
    if (!scene_ || !scene_->is_object()) {
        Report(ctx, "", "", "", "a scene file holds an object with an 'entities' list");
        return;
    }
    for (const auto& [key, value] : scene_->items())
        if (!IsOneOf(key, {"entities", "comment"})) Report(ctx, "", "", key, "unknown key");
    auto it = scene_->find("entities");
    if (it == scene_->end()) {
        Report(ctx, "", "", "entities", "missing: a scene file holds an 'entities' list");
        return;
    }
    if (!it->is_array()) {
        Report(ctx, "", "", "entities", detail::Expected("a list of entity entries", *it));
        return;
    }
    // Points into the JSON that scene_ keeps alive. After the early returns above it is not set,
    // and Step then has no entries to build.
    entries_ = &*it;
    std::vector<std::string> chain;
    for (const Json& entry : *entries_) expected_ += CountEntries(entry, 0, chain);
}

bool SceneBuilder::Step(int entityBudget) {
    if (done_) return true;
    if (entries_ && sceneContext_) {
        // The budget is checked between root entries only, so one root is built whole: with a
        // budget of 10 and roots of 8 entities, a call builds two roots, 16 entities. Zero or less
        // means no limit.
        const int start = built_;
        while (nextRoot_ < entries_->size() && (entityBudget <= 0 || built_ - start < entityBudget))
            BuildEntry((*entries_)[nextRoot_++], nullptr, *sceneContext_, 0, "");
        if (nextRoot_ < entries_->size()) return false;
    }
    // Reached only after the last root, as references may point to any root in the file.
    ApplyPendingFields();
    done_ = true;
    return true;
}

float SceneBuilder::Fraction() const {
    if (done_) return 1.0f;
    if (expected_ <= 0) return 0.0f;
    return std::min(1.0f, static_cast<float>(built_) / static_cast<float>(expected_));
}

// Hands ownership to the caller. Resolve searches roots_, so take them only after Step has
// returned true, or references in fields still queued find nothing.
std::vector<std::unique_ptr<Entity>> SceneBuilder::TakeRoots() { return std::move(roots_); }

// Foresees how many entities BuildEntry will make, for Fraction: an entry using a template counts
// the template's entities plus its own added children, so a template of 3 with 1 extra child gives
// 4. An entry whose template is missing or includes itself counts 0, as the build skips it. chain
// holds only the templates now open, so one template may still be counted several times side by
// side.
int SceneBuilder::CountEntries(const Json& entry, int depth, std::vector<std::string>& chain) const {
    if (depth > kMaxDepth || !entry.is_object()) return 0;
    int n = 0;
    auto t = entry.find("template");
    if (t != entry.end()) {
        if (!t->is_string()) return 0;
        const std::string name = t->get<std::string>();
        if (std::find(chain.begin(), chain.end(), name) != chain.end()) return 0;
        const SceneFiles::Template& tp = SceneFiles::LoadTemplate(name);
        if (!tp.json) return 0;
        chain.push_back(name);
        n += CountEntries(*tp.json, depth, chain);
        chain.pop_back();
    } else {
        n = 1;
    }
    auto c = entry.find("children");
    if (c != entry.end() && c->is_array())
        for (const Json& child : *c) n += CountEntries(child, depth + 1, chain);
    return n;
}

// ---------------------------------------------------------------- templates

std::unique_ptr<Entity> SceneBuilder::BuildTemplate(std::string_view name) {
    // Wraps the name in an entry, so a lone template is built the same way as one used in a scene.
    // The outer context has no file name, since no file holds this entry.
    Context& outer = NewContext("", false);
    const Json entry = {{"template", std::string(name)}};
    Entity* root = BuildInstance(entry, nullptr, outer, 0, "");
    ApplyPendingFields();
    done_ = true;
    if (!root) return nullptr;
    // Without a parent the new root went into roots_; it is taken out so that the caller owns it.
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& r) { return r.get() == root; });
    if (it == roots_.end()) return nullptr;
    std::unique_ptr<Entity> out = std::move(*it);
    roots_.erase(it);
    return out;
}

Entity* SceneBuilder::BuildInstance(const Json& entry, Entity* parent, Context& ctx, int depth,
                                    std::string_view parentPath) {
    const Json& ref = entry.at("template");
    auto givenName = entry.find("name");
    const bool named = givenName != entry.end() && givenName->is_string();
    if (!ref.is_string()) {
        Report(ctx, Join(parentPath, named ? givenName->get<std::string>() : "?"), "", "template",
               detail::Expected("a template name", ref));
        return nullptr;
    }
    const std::string name = ref.get<std::string>();
    const std::string instancePath = Join(parentPath, named ? givenName->get<std::string>() : name);
    // templateChain_ holds the templates being built right now, so A using B using A stops with 'A
    // -> B -> A', while two uses of B side by side are allowed.
    if (std::find(templateChain_.begin(), templateChain_.end(), name) != templateChain_.end()) {
        std::string chain;
        for (const std::string& t : templateChain_) chain += t + " -> ";
        Report(ctx, instancePath, "", "template", "template '" + name + "' includes itself (" + chain + name + ")");
        return nullptr;
    }
    const SceneFiles::Template& tp = SceneFiles::LoadTemplate(name);
    if (!tp.json) {
        Report(ctx, instancePath, "", "template", "template '" + name + "' " + tp.error);
        return nullptr;
    }
    // Queued fields point into this JSON, so the builder holds it even if SceneFiles lets go of
    // it.
    heldTemplates_.push_back(tp.json);
    Context& inner = NewContext(tp.file, true);
    auto rootName = tp.json->find("name");
    inner.rootName = rootName != tp.json->end() && rootName->is_string() ? rootName->get<std::string>() : name;

    templateChain_.push_back(name);
    Entity* root = BuildEntry(*tp.json, parent, inner, depth, parentPath);
    templateChain_.pop_back();
    if (!root) return nullptr;
    if (!inner.root) inner.root = root;
    if (ctx.isTemplate && !ctx.root) ctx.root = root;  // a variant: this use is its file's root

    // The order decides who wins: the template's own fields are queued first, then those of
    // components added here, then the overrides, and the queue is applied in that order. A speed
    // of 5 in the template and 8 in the overrides ends as 8. Both calls use the outer context, so
    // references are read relative to the file that holds the entry.
    ApplyEntityKeys(entry, *root, ctx, depth, true);
    if (auto o = entry.find("overrides"); o != entry.end()) ApplyOverrides(*o, *root, name, ctx);
    return root;
}

// ---------------------------------------------------------------- entities

Entity* SceneBuilder::NewEntity(std::string name, Entity* parent, Context& ctx) {
    std::unique_ptr<Entity> owned = world_.NewDetachedEntity(std::move(name));
    Entity* e = owned.get();
    if (parent) world_.Attach(std::move(owned), parent);
    else roots_.push_back(std::move(owned));
    // The first entity of a template is its root; it has to be set before children and fields look
    // up paths.
    if (ctx.isTemplate && !ctx.root) ctx.root = e;
    ++built_;
    return e;
}

Entity* SceneBuilder::BuildEntry(const Json& entry, Entity* parent, Context& ctx, int depth,
                                 std::string_view parentPath) {
    const char* listKey = parent ? "children" : "entities";
    if (depth > kMaxDepth) {
        Report(ctx, std::string(parentPath), "", listKey,
               "entities nested deeper than " + std::to_string(kMaxDepth) + " levels are skipped");
        return nullptr;
    }
    if (!entry.is_object()) {
        Report(ctx, std::string(parentPath), "", listKey, detail::Expected("an entity entry (an object)", entry));
        return nullptr;
    }
    if (entry.contains("template")) return BuildInstance(entry, parent, ctx, depth, parentPath);

    // An unnamed template root takes the template's name; other unnamed entities are called
    // Entity.
    std::string name = ctx.isTemplate && !ctx.root ? ctx.rootName : "Entity";
    auto givenName = entry.find("name");
    const bool badName = givenName != entry.end() && !givenName->is_string();
    if (givenName != entry.end() && !badName) name = givenName->get<std::string>();
    Entity* e = NewEntity(std::move(name), parent, ctx);
    if (badName) Report(ctx, PathIn(*e, ctx), "", "name", detail::Expected("a string", *givenName));
    ApplyEntityKeys(entry, *e, ctx, depth, false);
    return e;
}

void SceneBuilder::ApplyEntityKeys(const Json& entry, Entity& e, Context& ctx, int depth, bool instance) {
    if (instance) {
        if (auto n = entry.find("name"); n != entry.end()) {
            if (n->is_string()) e.name = n->get<std::string>();
            else Report(ctx, PathIn(e, ctx), "", "name", detail::Expected("a string", *n));
        }
    }
    for (const auto& [key, value] : entry.items()) {
        const bool known = IsOneOf(key, {"name", "tag", "layer", "active", "transform", "components", "children",
                                         "comment"}) ||
                           (instance && IsOneOf(key, {"template", "overrides"}));
        // An unknown key is only reported; the known ones still apply.
        if (!known) Report(ctx, PathIn(e, ctx), "", key, "unknown key");
    }
    // A fixed order, so that messages come in the order a reader expects.
    for (const char* key : {"tag", "layer", "active", "transform"}) {
        auto it = entry.find(key);
        if (it == entry.end()) continue;
        ApplyProperty(key, *it, e, ctx);
    }
    if (auto it = entry.find("components"); it != entry.end()) {
        if (!it->is_array()) Report(ctx, PathIn(e, ctx), "", "components", detail::Expected("a list", *it));
        else
            for (const Json& item : *it) AddComponentEntry(item, e, ctx);
    }
    if (auto it = entry.find("children"); it != entry.end()) {
        if (!it->is_array()) {
            Report(ctx, PathIn(e, ctx), "", "children", detail::Expected("a list", *it));
        } else {
            const std::string path = PathIn(e, ctx);
            // Children given by an instance are added below the template's root, next to those
            // from the template.
            for (const Json& child : *it) BuildEntry(child, &e, ctx, depth + 1, path);
        }
    }
}

bool SceneBuilder::ApplyProperty(std::string_view key, const Json& value, Entity& e, const Context& ctx) {
    if (key == "tag") {
        if (value.is_string()) e.tag = value.get<std::string>();
        else Report(ctx, PathIn(e, ctx), "", "tag", detail::Expected("a string", value));
    } else if (key == "layer") {
        long long layer = 0;
        if (IntIn(value, 0, 31, layer)) e.layer = static_cast<int>(layer);
        else Report(ctx, PathIn(e, ctx), "", "layer", detail::Expected("an integer from 0 to 31", value));
    } else if (key == "active") {
        if (value.is_boolean()) e.SetActive(value.get<bool>());
        else Report(ctx, PathIn(e, ctx), "", "active", detail::Expected("true or false", value));
    } else if (key == "transform") {
        ApplyTransform(value, e, ctx);
    } else {
        // False means only that the key is not an entity property, which makes ApplyOverrides try
        // it as a component type. A bad value returns true, as its issue is already reported.
        return false;
    }
    return true;
}

void SceneBuilder::ApplyTransform(const Json& value, Entity& e, const Context& ctx) {
    if (!value.is_object()) {
        Report(ctx, PathIn(e, ctx), "", "transform", detail::Expected("an object", value));
        return;
    }
    Transform& t = e.transform();
    for (const auto& [key, v] : value.items()) {
        if (!IsOneOf(key, {"position", "euler", "scale"})) {
            Report(ctx, PathIn(e, ctx), "", "transform." + key, "unknown key (position, euler, scale)");
            continue;
        }
        Vec3 x(0);
        // Each key stands alone: a bad one is reported and leaves that part as it was, while the
        // others are applied.
        std::string err = Codec<Vec3>::Read(x, v, GlobalReadContext());
        // Angles may be anything; places and sizes farther out than this break physics.
        if (err.empty() && key != "euler" && !physics::WithinLimits(x))
            err = fmt::format("({}, {}, {}) is beyond ±{}", x.x, x.y, x.z, physics::kMaxCoordinate);
        if (!err.empty()) Report(ctx, PathIn(e, ctx), "", "transform." + key, err);
        else if (key == "position") t.SetLocalPosition(x);
        else if (key == "euler") t.SetLocalEulerAngles(x);
        else t.SetLocalScale(x);
    }
}

// ---------------------------------------------------------------- components and fields

void SceneBuilder::AddComponentEntry(const Json& item, Entity& e, const Context& ctx) {
    if (!item.is_object() || item.size() != 1) {
        Report(ctx, PathIn(e, ctx), "", "components", detail::Expected("{\"Type\": {fields}}", item));
        return;
    }
    const std::string& typeName = item.begin().key();
    const Json& fields = item.begin().value();
    const TypeInfo* type = Types::Find(typeName);
    if (!type) {
        Report(ctx, PathIn(e, ctx), typeName, "", "unknown component type");
        return;
    }
    if (type == &Transform::StaticType()) {
        Report(ctx, PathIn(e, ctx), typeName, "", "every entity has one; set it with the entity's 'transform' key");
        return;
    }
    if (!type->create) {
        Report(ctx, PathIn(e, ctx), typeName, "", "this type cannot be created (abstract)");
        return;
    }
    Component* c = e.AddComponent(*type);
    if (!c) return;
    // Null stands for no fields: the component is added and keeps the values it was created with.
    if (fields.is_null()) return;
    if (!fields.is_object()) {
        Report(ctx, PathIn(e, ctx), typeName, "", detail::Expected("an object of field values", fields));
        return;
    }
    QueueFields(fields, *c, ctx, e);
}

void SceneBuilder::QueueFields(const Json& fields, Component& c, const Context& ctx, const Entity& e) {
    const TypeInfo& type = c.GetType();
    for (const auto& [key, value] : fields.items()) {
        const FieldInfo* f = type.FindField(key);
        if (!f) {
            Report(ctx, PathIn(e, ctx), type.name, key, "unknown field");
            continue;
        }
        // Stores pointers, not copies: the JSON, the context and the component must stay in place
        // until ApplyPendingFields has run.
        pending_.push_back({&c, f, &value, &ctx});
    }
}

void SceneBuilder::ApplyOverrides(const Json& overrides, Entity& root, const std::string& templateName,
                                  Context& outer) {
    if (!overrides.is_object()) {
        Report(outer, PathIn(root, outer), "", "overrides",
               detail::Expected("an object: entity path in the template -> values", overrides));
        return;
    }
    for (const auto& [path, values] : overrides.items()) {
        Entity* target = path.empty() || path == "." ? &root : root.FindDescendantPath(path);
        if (!target) {
            Report(outer, PathIn(root, outer), "", "overrides",
                   "no entity '" + path + "' in template '" + templateName + "'");
            continue;
        }
        if (!values.is_object()) {
            Report(outer, PathIn(*target, outer), "", "overrides", detail::Expected("an object", values));
            continue;
        }
        for (const auto& [key, value] : values.items()) {
            // Entity properties apply at once; other keys name a component that must already
            // exist, as overrides change components but do not add them.
            if (ApplyProperty(key, value, *target, outer)) continue;
            const TypeInfo* type = Types::Find(key);
            if (!type) {
                Report(outer, PathIn(*target, outer), key, "", "unknown component type");
                continue;
            }
            Component* c = target->GetComponent(*type);
            if (!c) {
                Report(outer, PathIn(*target, outer), key, "",
                       "no such component on this entity of template '" + templateName + "'");
                continue;
            }
            if (!value.is_object()) {
                Report(outer, PathIn(*target, outer), key, "", detail::Expected("an object of field values", value));
                continue;
            }
            QueueFields(value, *c, outer, *target);
        }
    }
}

void SceneBuilder::ApplyPendingFields() {
    for (const PendingField& p : pending_) {
        // p.context belongs to the file that wrote the value, so references and messages use that
        // file's paths. A failed field does not stop the rest.
        const std::string err = p.field->set(p.component, *p.value, p.context->read);
        if (!err.empty()) {
            Report(*p.context, PathIn(*p.component->entity(), *p.context), p.component->GetType().name, p.field->name,
                   err);
            continue;
        }
        CheckTemplateNames(p);
    }
    pending_.clear();
}

void SceneBuilder::CheckTemplateNames(const PendingField& p) {
    if (p.field->typeName.find("prefab") == std::string::npos) return;
    std::vector<std::string> names;
    // Writes the field back out to get the names, which covers a single name as well as lists; the
    // field keeps its value even if a template is missing.
    CollectStrings(p.field->get(p.component, GlobalWriteContext()), names);
    for (const std::string& name : names) {
        if (SceneFiles::TemplateExists(name)) continue;
        Report(*p.context, PathIn(*p.component->entity(), *p.context), p.component->GetType().name, p.field->name,
               "template '" + name + "' not found");
    }
}

}  // namespace vx
