/*
 * Gives each key name a fixed index, its place in one list built on first use, and converts both
 * ways. Input sizes its key arrays by Count() and indexes them by Index().
 */
#include "engine/input/Keys.h"

#include <string>
#include <vector>

#include "engine/render/EnumCodec.h"

namespace vx::Keys {
namespace {

// The order sets the indexes: 44 names come first, so "A" is 44, "Alpha0" 70, "Keypad0" 80 and
// "F12" 101. Inserting a name shifts those after it.
std::vector<std::string> BuildNames() {
    std::vector<std::string> names = {
        "Escape", "Return", "Space", "Tab", "Backspace", "Delete", "Insert", "Home", "End", "PageUp",
        "PageDown", "UpArrow", "DownArrow", "LeftArrow", "RightArrow", "LeftShift", "RightShift",
        "LeftControl", "RightControl", "LeftAlt", "RightAlt", "LeftCommand", "RightCommand", "CapsLock",
        "Menu", "Pause", "Print", "Minus", "Equals", "LeftBracket", "RightBracket", "Semicolon", "Quote",
        "BackQuote", "Comma", "Period", "Slash", "Backslash", "KeypadEnter", "KeypadPlus", "KeypadMinus",
        "KeypadMultiply", "KeypadDivide", "KeypadPeriod"};
    for (char c = 'A'; c <= 'Z'; ++c) names.emplace_back(1, c);
    for (int i = 0; i <= 9; ++i) names.push_back("Alpha" + std::to_string(i));
    for (int i = 0; i <= 9; ++i) names.push_back("Keypad" + std::to_string(i));
    for (int i = 1; i <= 12; ++i) names.push_back("F" + std::to_string(i));
    return names;
}

const std::vector<std::string>& Names() {
    static const std::vector<std::string> names = BuildNames();
    return names;
}

}  // namespace

// Linear search ignoring case; -1 when nothing matches.
int Index(std::string_view name) {
    const auto& names = Names();
    for (size_t i = 0; i < names.size(); ++i)
        if (detail::SameNameIgnoringCase(name, names[i])) return static_cast<int>(i);
    return -1;
}

// The returned text belongs to the static list, so callers must not free it.
const char* Name(int index) {
    const auto& names = Names();
    return index >= 0 && index < static_cast<int>(names.size()) ? names[index].c_str() : "?";
}

int Count() { return static_cast<int>(Names().size()); }

}  // namespace vx::Keys
