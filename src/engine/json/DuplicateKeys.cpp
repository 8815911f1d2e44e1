/*
 * Scans raw JSON text once, keeping a stack with one frame per open object or array, and reports a
 * key when its object already holds it. Keys are compared after decoding, so two spellings of one
 * key still collide.
 */
#include "engine/json/DuplicateKeys.h"

#include <set>

#include "engine/Value.h"

namespace vx::JsonText {
namespace {

struct Frame {
    bool object = false;
    bool expectKey = false;
    // Keys met so far in this object; stays empty for an array.
    std::set<std::string> keys;
};

// The key as the parser sees it: escapes such as \u0061 decoded.
std::string Decode(std::string_view raw) {
    if (raw.find('\\') == std::string_view::npos) return std::string(raw);
    try {
        return Json::parse("\"" + std::string(raw) + "\"").get<std::string>();
    } catch (const Json::exception&) {
        return std::string(raw);
    }
}

}  // namespace

std::vector<DuplicateKey> FindDuplicateKeys(std::string_view text) {
    std::vector<DuplicateKey> out;
    std::vector<Frame> stack;
    int line = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') ++line;
        else if (c == '{') stack.push_back({true, true, {}});
        else if (c == '[') stack.push_back({false, false, {}});
        else if ((c == '}' || c == ']') && !stack.empty()) stack.pop_back();
        else if (c == ',' && !stack.empty() && stack.back().object) stack.back().expectKey = true;
        else if (c == '"') {
            const size_t start = i + 1;
            // Skips the character after a backslash, so an escaped quote does not end the string.
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
            // Only the first string after a brace or comma in an object is a key: {"a": "a"}
            // reports nothing.
            if (stack.empty() || !stack.back().object || !stack.back().expectKey) continue;
            Frame& f = stack.back();
            f.expectKey = false;
            // An unterminated string can leave i beyond the end, hence the clamp.
            std::string key = Decode(text.substr(start, std::min(i, text.size()) - start));
            if (!f.keys.insert(key).second) out.push_back({line, std::move(key)});
        }
    }
    return out;
}

}  // namespace vx::JsonText
