#pragma once
// Parsing JSON text from outside (data files, web answers, saved records) without exceptions
// and without deep recursion: nesting beyond a limit is refused before parsing.
#include <string>
#include <string_view>

#include "engine/Value.h"

namespace vx::JsonText {

constexpr int kMaxDepth = 64;

// Parses `text` into `out`. Returns an empty string on success, else what was wrong.
std::string Parse(std::string_view text, Json& out);
// Reads and parses a whole file; the error names the file.
std::string ParseFile(const std::string& path, Json& out);
// Depth of the deepest array or object in `text` (strings are skipped).
int NestingDepth(std::string_view text);
// Writes JSON text; invalid UTF-8 in strings is replaced rather than thrown on.
std::string Dump(const Json& value, int indent = -1);

}  // namespace vx::JsonText
