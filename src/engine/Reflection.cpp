/*
 * Looks up types and their members by name, converts loosely typed arguments, and moves records
 * between objects and JSON. Types register themselves in a name map, and member searches climb
 * from a type through its bases. ReadRecord and WriteRecord walk the collected fields and hand
 * each value to that field's own set or get, while the codecs at the end handle colours and entity
 * handles. Readers report trouble as text, where an empty string means success.
 */
#include "engine/Reflection.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <stdexcept>
#include <cmath>
#include <limits>
#include <map>

#include "engine/Component.h"
#include "engine/Entity.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/json/JsonText.h"

namespace vx {

// Compares addresses, not names, so each type needs a single TypeInfo object. A type counts as
// being itself.
bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

// The search starts at the most derived type, so a field there hides one of the same name in a
// base.
const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const FieldInfo& f : t->fields)
            if (f.name == field) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view op) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const OperationInfo& o : t->operations)
            if (o.name == op) return &o;
    return nullptr;
}

const RoutineInfo* TypeInfo::FindRoutine(std::string_view routine) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const RoutineInfo& r : t->routines)
            if (r.name == routine) return &r;
    return nullptr;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = t->base) chain.push_back(t);
    std::vector<const FieldInfo*> out;
    // The chain was gathered from derived to root, so walking it backwards lists base fields
    // first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const FieldInfo& f : (*it)->fields) out.push_back(&f);
    return out;
}

namespace Types {
namespace {
// Built on first call, so types can register during static initialisation whichever source file
// runs first. The transparent std::less<> allows look-up by string_view without building a string.
std::map<std::string, TypeInfo*, std::less<>>& Registry() {
    static std::map<std::string, TypeInfo*, std::less<>> registry;
    return registry;
}
std::vector<StaticFieldInfo>& Statics() {
    static std::vector<StaticFieldInfo> statics;
    return statics;
}
}  // namespace

const TypeInfo* Find(std::string_view name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : it->second;
}

void Register(TypeInfo& info) {
    auto [it, added] = Registry().try_emplace(info.name, &info);
    // Registering the same TypeInfo again is harmless; only a different one under a taken name
    // goes on to the error.
    if (added || it->second == &info) return;
    // Scenes, messages and saved data name types by text: two types answering to one name would
    // make every one of those look-ups pick one at random (by link order). This runs during
    // static initialisation, before any log sink exists, so the message goes to stderr too.
    const std::string message = "type name '" + info.name + "' is registered twice";
    std::fprintf(stderr, "%s\n", message.c_str());
    throw std::logic_error(message);
}

std::vector<const TypeInfo*> All() {
    std::vector<const TypeInfo*> out;
    // Map order makes the result sorted by name, independent of registration order.
    for (const auto& [name, info] : Registry()) out.push_back(info);
    return out;
}

void RegisterStatic(StaticFieldInfo info) {
    for (StaticFieldInfo& s : Statics()) {
        if (s.owner == info.owner && s.name == info.name) {
            // A second registration under the same owner and name replaces the first in place, so
            // ResetStatics runs one reset for the pair.
            s = std::move(info);
            return;
        }
    }
    Statics().push_back(std::move(info));
}

// The pointer leads into a vector, so a later RegisterStatic that adds an entry can leave it
// dangling.
const StaticFieldInfo* FindStatic(std::string_view owner, std::string_view name) {
    for (const StaticFieldInfo& s : Statics())
        if (s.owner == owner && s.name == name) return &s;
    return nullptr;
}

void ResetStatics() {
    for (const StaticFieldInfo& s : Statics()) s.reset();
}
}  // namespace Types

ArgKind ArgKindOf(std::string_view kind) {
    if (kind == "int") return ArgKind::Int;
    if (kind == "float") return ArgKind::Float;
    if (kind == "string") return ArgKind::String;
    if (kind == "entity") return ArgKind::Entity;
    if (kind == "bool") return ArgKind::Bool;
    return ArgKind::None;
}

namespace {
int ParseInt(const std::string& s) {
    int v = 0;
    // Reads the leading number and ignores the rest: "12abc" gives 12, while "abc" or a value too
    // large for int leaves 0.
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}
// Float to int without undefined behaviour: out-of-range values saturate, NaN gives 0.
int FloatToInt(float f) {
    if (std::isnan(f)) return 0;
    // The largest int, 2147483647, has no exact float form, so the test uses the next power of
    // two, which does.
    if (f >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (f <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(f);
}
float ParseFloat(const std::string& s) {
    float v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars accepts "inf" and "nan" as text; both become 0 here.
    return std::isfinite(v) ? v : 0.0f;
}
}  // namespace

// Brings an argument to the kind an operation takes; what cannot be converted becomes the
// kind's zero value, so a binding with a wrong argument never crashes the call.
Arg ConvertArg(const Arg& a, ArgKind want) {
    switch (want) {
        case ArgKind::None: return std::monostate{};
        case ArgKind::Int:
        // A Bool travels as an int and is not squeezed to 0 or 1, so an int 5 stays 5. Only the
        // exact words "true" and "false" get special treatment; other text is parsed as a number.
        case ArgKind::Bool:
            if (auto* i = std::get_if<int>(&a)) return *i;
            if (auto* f = std::get_if<float>(&a)) return FloatToInt(*f);
            if (auto* s = std::get_if<std::string>(&a)) {
                if (want == ArgKind::Bool && (*s == "true" || *s == "false")) return *s == "true" ? 1 : 0;
                return ParseInt(*s);
            }
            return 0;
        case ArgKind::Float:
            if (auto* f = std::get_if<float>(&a)) return *f;
            if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
            if (auto* s = std::get_if<std::string>(&a)) return ParseFloat(*s);
            return 0.0f;
        case ArgKind::String:
            if (auto* s = std::get_if<std::string>(&a)) return *s;
            return ArgToString(a);
        case ArgKind::Entity:
            if (auto* e = std::get_if<Handle<Entity>>(&a)) return *e;
            if (auto* s = std::get_if<std::string>(&a)) {
                // The path is looked up in the world current at the time of conversion; with no
                // world the result is an empty handle.
                if (World* w = World::Current()) return Handle<Entity>(w->FindPath(*s));
            }
            return Handle<Entity>();
    }
    return std::monostate{};
}

std::string ArgToString(const Arg& a) {
    if (auto* i = std::get_if<int>(&a)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&a)) return fmt::format("{}", *f);
    if (auto* s = std::get_if<std::string>(&a)) return *s;
    if (auto* e = std::get_if<Handle<Entity>>(&a)) return e->get() ? e->get()->Path() : "";
    return "";
}

Entity* ReadContext::Resolve(std::string_view path) const {
    // A resolver supplied by the caller replaces the world search entirely, even when it finds
    // nothing.
    if (resolve) return resolve(path);
    World* w = World::Current();
    return w ? w->FindPath(path) : nullptr;
}

std::string WriteContext::PathOf(const Entity* e) const {
    if (!e) return {};
    if (pathOf) return pathOf(e);
    return e->Path();
}

const ReadContext& GlobalReadContext() {
    static const ReadContext ctx;
    return ctx;
}

const WriteContext& GlobalWriteContext() {
    static const WriteContext ctx;
    return ctx;
}

namespace detail {

Component* FindComponentOn(Entity* entity, const TypeInfo& type) {
    return entity ? entity->GetComponent(type) : nullptr;
}

Entity* EntityOf(const Component* component) { return component ? component->entity() : nullptr; }

std::string Expected(const char* what, const Json& got) {
    std::string text = JsonText::Dump(got);
    // 57 characters plus the three dots keep the quoted value at 60.
    if (text.size() > 60) text = text.substr(0, 57) + "...";
    return std::string("expected ") + what + ", got " + text;
}

std::string BeyondFloat(const Json& got) { return JsonText::Dump(got) + " is beyond the float range"; }

std::string ReadRecord(const TypeInfo& record, void* object, const Json& j, const ReadContext& ctx) {
    if (!j.is_object()) return Expected("an object", j);
    // Missing keys keep their defaults, unknown keys are ignored; a bad value keeps its default
    // and is reported, the other fields still load.
    std::string errors;
    for (const FieldInfo* f : record.AllFields()) {
        auto it = j.find(f->name);
        if (it == j.end()) continue;
        std::string e = f->set(object, *it, ctx);
        // Messages are joined with "; " and prefixed by field name, so one string can report
        // several bad fields.
        if (!e.empty()) errors += (errors.empty() ? "" : "; ") + f->name + ": " + e;
    }
    return errors;
}

Json WriteRecord(const TypeInfo& record, const void* object, const WriteContext& ctx) {
    Json out = Json::object();
    // Base fields come first, so a derived field with the same name overwrites the base's value in
    // the output.
    for (const FieldInfo* f : record.AllFields()) out[f->name] = f->get(object, ctx);
    return out;
}

}  // namespace detail

std::string Codec<Color>::Read(Color& c, const Json& j, const ReadContext&) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            // Alpha starts at 255, so the seven-character form is opaque: "#ff8000" gives 1, about
            // 0.502, 0 and 1.
            unsigned v[4] = {0, 0, 0, 255};
            for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
                auto r = std::from_chars(s.data() + 1 + 2 * i, s.data() + 3 + 2 * i, v[i], 16);
                // Checking the end pointer demands two hex digits per channel; "1g" would
                // otherwise pass as 1.
                if (r.ec != std::errc() || r.ptr != s.data() + 3 + 2 * i) return "bad colour text '" + s + "'";
            }
            c = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
            return {};
        }
        return "bad colour text '" + s + "'";
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float f[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number() || !std::isfinite(j[i].get<double>())) return detail::Expected("a number", j[i]);
            // Compared as double before narrowing, since a finite 1e39 does not fit in a float.
            if (std::fabs(j[i].get<double>()) > std::numeric_limits<float>::max()) return detail::BeyondFloat(j[i]);
            f[i] = j[i].get<float>();
        }
        // Assigned only after all components pass, so a bad one leaves the colour untouched. Array
        // values are taken as they are, with no division by 255 and no clamping.
        c = {f[0], f[1], f[2], f[3]};
        return {};
    }
    return detail::Expected("a colour ([r, g, b(, a)] or \"#rrggbb\")", j);
}

Json Codec<Handle<Entity>>::Write(const Handle<Entity>& h, const WriteContext& c) {
    Entity* e = h.get();
    // A handle whose entity is gone is written as null, which Read turns back into an empty
    // handle.
    if (!e) return nullptr;
    return c.PathOf(e);
}

std::string Codec<Handle<Entity>>::Read(Handle<Entity>& h, const Json& j, const ReadContext& c) {
    if (j.is_null()) {
        h.reset();
        return {};
    }
    if (!j.is_string()) return detail::Expected("an entity path", j);
    const std::string path = j.get<std::string>();
    Entity* e = c.Resolve(path);
    // The handle keeps its previous value when the path finds nothing; only null clears it.
    if (!e) return "no entity at path '" + path + "'";
    h = Handle<Entity>(e);
    return {};
}

}  // namespace vx
