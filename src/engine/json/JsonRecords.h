#pragma once
// Plain records (VX_RECORD) to and from JSON text. Keys are field names, nested records are
// objects, lists are arrays, enumerations are integers. Reading is forgiving: missing keys keep
// the record's current value, unknown keys are ignored, a value of the wrong type keeps the
// current value and is logged. Only text that is not a JSON object fails, and it fails as a
// result, never as an exception.
//
//   GameData data;
//   if (auto r = JsonRecords::FromJson(text, data); !r) Log::Warning("{}", r.error);
//   std::string saved = JsonRecords::ToJson(data);
#include <string>
#include <string_view>
#include <vector>

#include "engine/Reflection.h"

namespace vx::JsonRecords {

struct Result {
    bool ok = true;
    std::string error;                  // why the text was refused (ok is false)
    std::vector<std::string> warnings;  // fields that kept their value, "field: reason"
    explicit operator bool() const { return ok; }
};

Result ReadInto(const TypeInfo& record, void* object, std::string_view text);
std::string Write(const TypeInfo& record, const void* object, bool pretty);

// Fills `out` from `text`. Pass a default-constructed record to get the defaults for what the
// text leaves out.
template <class T>
Result FromJson(std::string_view text, T& out) {
    return ReadInto(T::StaticRecord(), &out, text);
}

template <class T>
std::string ToJson(const T& record, bool pretty = false) {
    return Write(T::StaticRecord(), &record, pretty);
}

}  // namespace vx::JsonRecords
