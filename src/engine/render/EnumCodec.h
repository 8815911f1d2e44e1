/*
 * Maps enum values to and from JSON through the name table that EnumNamesOf returns for each enum.
 * The call passes a dummy T{} so that argument-dependent lookup finds the table beside the enum.
 * Reading and writing both scan that table from the front, so the first entry wins if a value or
 * name appears twice.
 */
#pragma once
// Enumerations that scene files may write by name ("radial360") or by number (3).
// Next to the enum:
//   inline std::span<const EnumName<FillMethod>> EnumNamesOf(FillMethod) { static const ... }
//   template <> struct Codec<FillMethod> : NamedEnumCodec<FillMethod> {};
#include <span>
#include <string>
#include <string_view>

#include "engine/Codec.h"

namespace vx {

template <class T>
struct EnumName {
    T value;
    const char* name;
};

namespace detail {
bool SameNameIgnoringCase(std::string_view a, std::string_view b);
}

// Case-insensitive; false when the name is not one of T's names.
template <class T>
bool ParseEnum(std::string_view name, T& out) {
    for (const EnumName<T>& n : EnumNamesOf(T{})) {
        if (detail::SameNameIgnoringCase(name, n.name)) {
            out = n.value;
            return true;
        }
    }
    return false;
}

template <class T>
const char* EnumToName(T value) {
    for (const EnumName<T>& n : EnumNamesOf(T{}))
        if (n.value == value) return n.name;
    return "?";
}

template <class T>
struct NamedEnumCodec {
    static constexpr bool kSupported = true;
    static std::string TypeName() { return "enum"; }
    // A value without a table entry is written as its number, but Read accepts only numbers that
    // the table lists.
    static Json Write(T v, const WriteContext&) {
        for (const EnumName<T>& n : EnumNamesOf(T{}))
            if (n.value == v) return n.name;
        return static_cast<long long>(v);
    }
    // Returns an error text, empty on success, and leaves v untouched on failure. For BlendMode,
    // "Additive" and 1 both read as Additive, while 2 is refused with the list of choices.
    static std::string Read(T& v, const Json& j, const ReadContext&) {
        if (j.is_string()) {
            if (ParseEnum(j.get<std::string>(), v)) return {};
            return "unknown name '" + j.get<std::string>() + "' (expected " + Choices() + ")";
        }
        if (j.is_number_integer()) {
            const long long x = j.get<long long>();
            for (const EnumName<T>& n : EnumNamesOf(T{})) {
                if (static_cast<long long>(n.value) == x) {
                    v = n.value;
                    return {};
                }
            }
            return "no value " + std::to_string(x) + " (expected " + Choices() + ")";
        }
        return detail::Expected("a name or number", j);
    }
    static std::string Choices() {
        std::string out;
        for (const EnumName<T>& n : EnumNamesOf(T{})) out += (out.empty() ? "" : ", ") + std::string(n.name);
        return out;
    }
};

}  // namespace vx
