/*
 * Maps each supported C++ field type to its JSON form. The primary template marks a type as
 * unsupported, and specialisations, chosen by exact type or by a trait, supply a type name, Write
 * and Read. Read returns an error text that is empty on success, and the readers written out here
 * assign their target only once the value has passed its checks. Composite codecs for lists,
 * rotations and component references call the codec of their part and pass the context on, so
 * errors and rules carry through from the inner type.
 */
#pragma once
// Codecs turn a field's C++ value into JSON and back. A field type without a codec fails
// to compile at its declaration, so a descriptor cannot name a field it cannot store.
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Math.h"
#include "engine/Value.h"

namespace vx {

class Component;
class TypeInfo;

namespace detail {
// Component is only declared in this header, so the templates below reach entities, components and
// records through these functions instead of through members.
Component* FindComponentOn(Entity* entity, const TypeInfo& type);
Entity* EntityOf(const Component* component);
std::string ReadRecord(const TypeInfo& record, void* object, const Json& j, const ReadContext& ctx);
Json WriteRecord(const TypeInfo& record, const void* object, const WriteContext& ctx);
std::string Expected(const char* what, const Json& got);
// "... is beyond the float range": the number would become infinity.
std::string BeyondFloat(const Json& got);
}  // namespace detail

// The second parameter is a slot for conditions: a specialisation whose enable_if or void_t holds
// there is preferred to this fallback. Two conditions that hold for the same type would be
// ambiguous and fail to compile.
template <class T, class = void>
struct Codec {
    static constexpr bool kSupported = false;
};

template <>
struct Codec<bool> {
    static constexpr bool kSupported = true;
    static std::string TypeName() { return "bool"; }
    static Json Write(bool v, const WriteContext&) { return v; }
    static std::string Read(bool& v, const Json& j, const ReadContext&) {
        // Besides true and false, the integers 0 and 1 are read; 2 and 1.0 are refused.
        if (j.is_boolean()) v = j.get<bool>();
        else if (j.is_number_integer() && (j.get<long long>() == 0 || j.get<long long>() == 1)) v = j.get<long long>() != 0;
        else return detail::Expected("a boolean", j);
        return {};
    }
};

// Serves the integer types other than bool, which has its own codec above. They share the type
// name "int" whatever their width.
template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr bool kSupported = true;
    static std::string TypeName() { return "int"; }
    static Json Write(T v, const WriteContext&) { return v; }
    static std::string Read(T& v, const Json& j, const ReadContext&) {
        // An unsigned value above the signed 64-bit maximum would wrap to a negative number in the
        // conversion below, so it is refused first.
        if (j.is_number_unsigned() && j.get<unsigned long long>() > static_cast<unsigned long long>(
                                             std::numeric_limits<long long>::max()))
            return "integer out of range";
        if (j.is_number_integer()) {
            const long long x = j.get<long long>();
            // The comparison is made in 64 bits, before narrowing. For an 8-bit unsigned field 255
            // is still accepted, while 300 would otherwise be cut down to 44.
            if (x < static_cast<long long>(std::numeric_limits<T>::min()) ||
                x > static_cast<long long>(std::numeric_limits<T>::max()))
                return "integer out of range";
            v = static_cast<T>(x);
            return {};
        }
        if (j.is_number_float()) {
            const double d = j.get<double>();
            // A whole number written with a decimal point is accepted: 3.0 reads as 3, while 3.5
            // falls through to the error.
            if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 2147483648.0) {
                v = static_cast<T>(d);
                return {};
            }
        }
        return detail::Expected("an integer", j);
    }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static constexpr bool kSupported = true;
    static std::string TypeName() { return "enum"; }
    // Enumerations are stored by number, so renumbering the enumerators changes the meaning of
    // scenes already saved.
    static Json Write(T v, const WriteContext&) { return static_cast<long long>(v); }
    static std::string Read(T& v, const Json& j, const ReadContext&) {
        if (!j.is_number_integer()) return detail::Expected("an integer (enumeration)", j);
        v = static_cast<T>(j.get<long long>());
        return {};
    }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static constexpr bool kSupported = true;
    static std::string TypeName() { return "float"; }
    static Json Write(T v, const WriteContext&) {
        // JSON has no infinity or NaN, so they are written as null. Read refuses null, so such a
        // value does not come back.
        if (!std::isfinite(v)) return nullptr;
        return static_cast<double>(v);
    }
    static std::string Read(T& v, const Json& j, const ReadContext&) {
        if (!j.is_number()) return detail::Expected("a number", j);
        const double d = j.get<double>();
        if (!std::isfinite(d)) return "number is not finite";
        // Compared as a double before narrowing: 1e39 is finite as a double but would become
        // infinity in a float field.
        if (std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max())) return detail::BeyondFloat(j);
        v = static_cast<T>(d);
        return {};
    }
};

template <>
struct Codec<std::string> {
    static constexpr bool kSupported = true;
    static std::string TypeName() { return "string"; }
    static Json Write(const std::string& v, const WriteContext&) { return v; }
    static std::string Read(std::string& v, const Json& j, const ReadContext&) {
        if (!j.is_string()) return detail::Expected("a string", j);
        v = j.get<std::string>();
        return {};
    }
};

namespace detail {
template <int N>
std::string ReadFloats(float* out, const Json& j) {
    // The length must match exactly; a vec3 does not take two numbers and fill in the third.
    if (!j.is_array() || j.size() != N) return Expected(N == 2 ? "an array of 2 numbers" : N == 3 ? "an array of 3 numbers" : "an array of 4 numbers", j);
    for (int i = 0; i < N; ++i) {
        if (!j[i].is_number() || !std::isfinite(j[i].get<double>())) return Expected("a finite number", j[i]);
        if (std::fabs(j[i].get<double>()) > std::numeric_limits<float>::max()) return BeyondFloat(j[i]);
    }
    // Copies only after the loop above has passed each element, so a bad last number cannot leave
    // out half filled.
    for (int i = 0; i < N; ++i) out[i] = j[i].get<float>();
    return {};
}
}  // namespace detail

template <>
struct Codec<Vec2> {
    static constexpr bool kSupported = true;
    static std::string TypeName() { return "vec2"; }
    static Json Write(const Vec2& v, const WriteContext&) { return Json::array({v.x, v.y}); }
    static std::string Read(Vec2& v, const Json& j, const ReadContext&) {
        // Read into a temporary, so v keeps its old value on an error. The codecs for Vec3 and
        // Vec4 work the same way.
        float f[2]{};
        std::string e = detail::ReadFloats<2>(f, j);
        if (e.empty()) v = Vec2(f[0], f[1]);
        return e;
    }
};

template <>
struct Codec<Vec3> {
    static constexpr bool kSupported = true;
    static std::string TypeName() { return "vec3"; }
    static Json Write(const Vec3& v, const WriteContext&) { return Json::array({v.x, v.y, v.z}); }
    static std::string Read(Vec3& v, const Json& j, const ReadContext&) {
        float f[3]{};
        std::string e = detail::ReadFloats<3>(f, j);
        if (e.empty()) v = Vec3(f[0], f[1], f[2]);
        return e;
    }
};

template <>
struct Codec<Vec4> {
    static constexpr bool kSupported = true;
    static std::string TypeName() { return "vec4"; }
    static Json Write(const Vec4& v, const WriteContext&) { return Json::array({v.x, v.y, v.z, v.w}); }
    static std::string Read(Vec4& v, const Json& j, const ReadContext&) {
        float f[4]{};
        std::string e = detail::ReadFloats<4>(f, j);
        if (e.empty()) v = Vec4(f[0], f[1], f[2], f[3]);
        return e;
    }
};

// Quaternions are written as Euler angles in degrees.
template <>
struct Codec<Quat> {
    static constexpr bool kSupported = true;
    static std::string TypeName() { return "rotation"; }
    static Json Write(const Quat& q, const WriteContext& c) { return Codec<Vec3>::Write(Math::ToEuler(q), c); }
    // The Vec3 codec does the checking, so a rotation needs exactly three finite numbers, and its
    // error text comes back unchanged.
    static std::string Read(Quat& q, const Json& j, const ReadContext& c) {
        Vec3 e;
        std::string err = Codec<Vec3>::Read(e, j, c);
        if (err.empty()) q = Math::Euler(e);
        return err;
    }
};

// Colours: [r, g, b] or [r, g, b, a] with channels 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct Codec<Color> {
    static constexpr bool kSupported = true;
    static std::string TypeName() { return "color"; }
    // Writes the four-channel array whatever form was read, so a colour given as "#rrggbb" is
    // saved as numbers with its alpha.
    static Json Write(const Color& c, const WriteContext&) { return Json::array({c.r, c.g, c.b, c.a}); }
    static std::string Read(Color& c, const Json& j, const ReadContext&);
};

template <class T>
struct Codec<std::vector<T>> {
    // A list is supported exactly when its element type is, which also makes lists of lists work.
    static constexpr bool kSupported = Codec<T>::kSupported;
    static std::string TypeName() { return "list<" + Codec<T>::TypeName() + ">"; }
    static Json Write(const std::vector<T>& v, const WriteContext& c) {
        Json out = Json::array();
        for (const T& x : v) out.push_back(Codec<T>::Write(x, c));
        return out;
    }
    static std::string Read(std::vector<T>& v, const Json& j, const ReadContext& c) {
        if (!j.is_array()) return detail::Expected("an array", j);
        // The new list is built apart and moved into v at the end, so an error in a late element
        // leaves the old list whole. The result replaces v; nothing is appended.
        std::vector<T> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            // Read needs a real T to write into. In a list of bool, out[i] is a proxy object that
            // cannot bind to bool&.
            T item{};
            std::string e = Codec<T>::Read(item, j[i], c);
            // Each level puts its index in front, so an error in a list of lists reads like "[2]:
            // [0]: ..." and leads to the element.
            if (!e.empty()) return "[" + std::to_string(i) + "]: " + e;
            out[i] = std::move(item);
        }
        v = std::move(out);
        return {};
    }
};

template <>
struct Codec<Handle<Entity>> {
    static constexpr bool kSupported = true;
    static std::string TypeName() { return "entity"; }
    static Json Write(const Handle<Entity>& h, const WriteContext& c);
    static std::string Read(Handle<Entity>& h, const Json& j, const ReadContext& c);
};

// A reference to a component is written as the path of its entity; reading takes the
// first component of the field's type on that entity.
template <class T>
struct Codec<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static constexpr bool kSupported = true;
    static std::string TypeName() { return "component"; }
    static Json Write(const Handle<T>& h, const WriteContext& c) {
        T* comp = h.get();
        // An unset reference is stored as null.
        if (!comp) return nullptr;
        return Codec<Handle<Entity>>::Write(Handle<Entity>(detail::EntityOf(comp)), c);
    }
    static std::string Read(Handle<T>& h, const Json& j, const ReadContext& c) {
        Handle<Entity> e;
        std::string err = Codec<Handle<Entity>>::Read(e, j, c);
        if (!err.empty()) return err;
        // No entity and no error means the reference was left empty on purpose, so the handle is
        // cleared and the read succeeds.
        if (!e) {
            h.reset();
            return {};
        }
        // The search uses the field's declared type T, which is what makes the static_cast below
        // valid. An entity without such a component is an error, and h keeps its old target.
        Component* comp = detail::FindComponentOn(e.get(), T::StaticType());
        if (!comp) return "entity '" + j.get<std::string>() + "' has no " + T::StaticType().name;
        h = Handle<T>(static_cast<T*>(comp));
        return {};
    }
};

// Nested plain records (declared with VX_RECORD).
template <class T>
struct Codec<T, std::void_t<decltype(T::StaticRecord())>> {
    static constexpr bool kSupported = true;
    static std::string TypeName() { return "record"; }
    // The record goes out as an untyped pointer together with its descriptor. The two must belong
    // to the same type, since the receiving function cannot check it.
    static Json Write(const T& v, const WriteContext& c) { return detail::WriteRecord(T::StaticRecord(), &v, c); }
    static std::string Read(T& v, const Json& j, const ReadContext& c) {
        return detail::ReadRecord(T::StaticRecord(), &v, j, c);
    }
};

// A template (prefab) named by its file name under data/prefabs, without extension.
struct Prefab {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const Prefab&) const = default;
};

template <>
struct Codec<Prefab> {
    static constexpr bool kSupported = true;
    static std::string TypeName() { return "prefab"; }
    // An empty name is written as null, and Read turns null back into an empty name, so "no
    // template" survives a round trip.
    static Json Write(const Prefab& p, const WriteContext&) { return p.name.empty() ? Json(nullptr) : Json(p.name); }
    static std::string Read(Prefab& p, const Json& j, const ReadContext&) {
        // Only the kind of JSON value is checked here; whether a template of that name exists is
        // not tested.
        if (j.is_null()) p.name.clear();
        else if (j.is_string()) p.name = j.get<std::string>();
        else return detail::Expected("a template name", j);
        return {};
    }
};

}  // namespace vx
