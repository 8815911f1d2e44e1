/*
 * Wraps the JSON library so that failures come back as strings: a depth scan runs first, then the
 * parse, whose exceptions are caught.
 */
#include "engine/json/JsonText.h"

#include <fstream>
#include <sstream>

namespace vx::JsonText {

// Counts brackets without checking that they pair up, so it also works on broken text. For [{"a":
// "["}] the result is 2, as the bracket in the string is skipped.
int NestingDepth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') deepest = std::max(deepest, ++depth);
        else if ((c == ']' || c == '}') && depth > 0) --depth;
    }
    return deepest;
}

std::string Parse(std::string_view text, Json& out) {
    if (NestingDepth(text) > kMaxDepth) return "JSON nested deeper than " + std::to_string(kMaxDepth) + " levels";
    try {
        // The assignment happens only after a successful parse; on an exception `out` keeps its
        // old value.
        out = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        return std::string("not valid JSON: ") + e.what();
    }
    return {};
}

std::string ParseFile(const std::string& path, Json& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return path + ": cannot be read";
    std::ostringstream buffer;
    buffer << in.rdbuf();
    const std::string error = Parse(buffer.str(), out);
    return error.empty() ? error : path + ": " + error;
}

std::string Dump(const Json& value, int indent) {
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

}  // namespace vx::JsonText
