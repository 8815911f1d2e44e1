#pragma once
// Reading data files as JSON. Errors are text (with line and column for bad JSON), never
// exceptions; very deep nesting and oversized files are refused before parsing.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Value.h"

namespace vx {

struct JsonFile {
    std::shared_ptr<const Json> json;  // null when the file could not be read
    std::string error;
};

constexpr int kMaxJsonNesting = 256;
constexpr std::uintmax_t kMaxJsonFileBytes = 64u << 20;

JsonFile ReadJsonFile(const std::string& path);
JsonFile ParseJsonText(const std::string& text);

// A file path as messages show it: relative to the installed data folder when inside it.
std::string DataDisplayPath(const std::string& path);

}  // namespace vx
