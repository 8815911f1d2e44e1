#pragma once
// Parts of other subsystems that aiming reaches by type and field name (level controller, HUD,
// gun controller, aim-ray help). Where the real type is built in, tests use it, switched off so
// that only its fields matter; otherwise a stand-in of that name carries the fields.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Entity.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace vx::test {

class StandIn : public Behaviour {
public:
    explicit StandIn(const TypeInfo& type) : type_(&type) {}
    const TypeInfo& GetType() const override { return *type_; }
    std::map<std::string, Json, std::less<>> values;

private:
    const TypeInfo* type_;
};

inline FieldInfo StandInField(const std::string& field) {
    return FieldInfo{field, "json",
                     [field](const void* o, const WriteContext&) {
                         const auto* s = static_cast<const StandIn*>(static_cast<const Component*>(o));
                         auto it = s->values.find(field);
                         return it == s->values.end() ? Json() : it->second;
                     },
                     [field](void* o, const Json& j, const ReadContext&) {
                         static_cast<StandIn*>(static_cast<Component*>(o))->values[field] = j;
                         return std::string();
                     }};
}

// The built-in type of that name; else a stand-in type that has at least these fields.
inline const TypeInfo& PartType(const std::string& name, const std::vector<std::string>& fields) {
    static std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> standIns;
    auto known = standIns.find(name);
    if (known == standIns.end()) {
        if (const TypeInfo* real = Types::Find(name)) return *real;
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->base = &Behaviour::StaticType();
        Types::Register(*info);
        known = standIns.emplace(name, std::move(info)).first;
    }
    TypeInfo& info = *known->second;
    for (const std::string& field : fields)
        if (!info.FindField(field)) info.fields.push_back(StandInField(field));
    return info;
}

// An entity carrying that part with these field values (entities as paths), its steps off.
inline Entity* AddPart(World& world, const std::string& entityName, const std::string& typeName, const Json& fields) {
    std::vector<std::string> names;
    for (auto it = fields.begin(); it != fields.end(); ++it) names.push_back(it.key());
    const TypeInfo& type = PartType(typeName, names);
    auto entity = world.NewDetachedEntity(entityName);
    Component* part = type.create ? entity->AddComponent(type) : entity->AddComponent(std::make_unique<StandIn>(type));
    if (auto* b = dynamic_cast<Behaviour*>(part)) b->SetEnabled(false);
    Entity* attached = world.Attach(std::move(entity));
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const FieldInfo* f = part->GetType().FindField(it.key());
        const std::string error = f ? f->set(part, it.value(), GlobalReadContext()) : "no such field";
        if (!error.empty()) Log::Error("{}.{}: {}", typeName, it.key(), error);
    }
    return attached;
}

}  // namespace vx::test
