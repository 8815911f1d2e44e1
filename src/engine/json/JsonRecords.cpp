/*
 * Moves records between JSON text and memory through their reflected field list, so the same two
 * functions serve every record type.
 */
#include "engine/json/JsonRecords.h"

#include "engine/Log.h"
#include "engine/json/JsonText.h"

namespace vx::JsonRecords {

Result ReadInto(const TypeInfo& record, void* object, std::string_view text) {
    Result result;
    Json j;
    if (std::string e = JsonText::Parse(text, j); !e.empty()) {
        result.ok = false;
        result.error = record.name + ": " + e;
        Log::Warning("{}", result.error);
        return result;
    }
    if (!j.is_object()) {
        result.ok = false;
        result.error = record.name + ": " + detail::Expected("a JSON object", j);
        Log::Warning("{}", result.error);
        return result;
    }
    // Walks the record's fields rather than the JSON's keys, so a key without a field is simply
    // never looked up.
    for (const FieldInfo* f : record.AllFields()) {
        auto it = j.find(f->name);
        if (it == j.end()) continue;
        // A refused value only adds a warning: ok stays true and the remaining fields are still
        // read.
        if (std::string e = f->set(object, *it, GlobalReadContext()); !e.empty()) {
            result.warnings.push_back(f->name + ": " + e);
            Log::Warning("{}.{}: {}; the value is kept", record.name, f->name, e);
        }
    }
    return result;
}

std::string Write(const TypeInfo& record, const void* object, bool pretty) {
    return JsonText::Dump(detail::WriteRecord(record, object, GlobalWriteContext()), pretty ? 2 : -1);
}

}  // namespace vx::JsonRecords
