/*
 * Gives access by name, as JSON, to the active flags of an Entity and the position, rotation and
 * scale of its Transform. IsEntityMember decides from two name tables which pairs exist;
 * GetEntityMember asks it first, and SetEntityMember returns an error text that is empty on
 * success.
 */
#include "app/EntityMembers.h"

#include <algorithm>
#include <iterator>

#include "engine/Codec.h"
#include "engine/Entity.h"
#include "engine/Reflection.h"
#include "engine/Transform.h"

namespace vx::app {
namespace {

Json Write(const Vec3& v) { return Codec<Vec3>::Write(v, GlobalWriteContext()); }

const char* const kEntityMembers[] = {"activeSelf", "activeInHierarchy"};
const char* const kTransformMembers[] = {"position",         "localPosition", "eulerAngles",
                                         "localEulerAngles", "localScale",    "lossyScale"};

}  // namespace

// The type matters as well as the name: "position" belongs to "Transform" but not to "Entity". The
// wildcard "*" counts as a member of both.
bool IsEntityMember(const std::string& type, const std::string& member) {
    auto among = [&](const auto& names) { return std::find(std::begin(names), std::end(names), member) != std::end(names); };
    if (type == "Entity") return member == "*" || among(kEntityMembers);
    if (type == "Transform") return member == "*" || among(kTransformMembers);
    return false;
}

std::optional<Json> GetEntityMember(Entity& e, const std::string& type, const std::string& member) {
    if (!IsEntityMember(type, member)) return std::nullopt;
    if (member == "*") {  // every one at once
        Json all = Json::object();
        // Calls itself once per name. The result can be dereferenced because the names come from
        // the same tables that IsEntityMember searches.
        if (type == "Entity")
            for (const char* m : kEntityMembers) all[m] = *GetEntityMember(e, type, m);
        else
            for (const char* m : kTransformMembers) all[m] = *GetEntityMember(e, type, m);
        return all;
    }
    const Transform& t = e.transform();
    if (member == "activeSelf") return Json(e.IsActiveSelf());
    if (member == "activeInHierarchy") return Json(e.IsActiveInHierarchy());
    if (member == "position") return Write(t.position());
    if (member == "localPosition") return Write(t.localPosition());
    if (member == "eulerAngles") return Write(t.eulerAngles());
    if (member == "localEulerAngles") return Write(t.localEulerAngles());
    if (member == "localScale") return Write(t.localScale());
    // Only lossyScale is left here. A name added to kTransformMembers needs its own line above, or
    // it would return this value.
    return Write(t.lossyScale());
}

// Expects a pair that IsEntityMember accepts, as it doesn't check that itself.
std::string SetEntityMember(Entity& e, const std::string& type, const std::string& member, const Json& value) {
    if (member == "activeSelf") {
        // The value is read into a local and applied only if that succeeded, so a bad one leaves
        // the entity unchanged; the vectors below work the same way.
        bool on = e.IsActiveSelf();
        std::string err = Codec<bool>::Read(on, value, GlobalReadContext());
        if (err.empty()) e.SetActive(on);
        return err;
    }
    if (member == "activeInHierarchy" || member == "lossyScale") return type + "." + member + " is read-only";
    if (member == "*") return type + ".* can be dumped, not set";
    Vec3 v{0};
    std::string err = Codec<Vec3>::Read(v, value, GlobalReadContext());
    if (!err.empty()) return err;
    Transform& t = e.transform();
    if (member == "position") t.SetPosition(v);
    else if (member == "localPosition") t.SetLocalPosition(v);
    else if (member == "eulerAngles") t.SetEulerAngles(v);
    else if (member == "localEulerAngles") t.SetLocalEulerAngles(v);
    else if (member == "localScale") t.SetLocalScale(v);
    return {};
}

}  // namespace vx::app
