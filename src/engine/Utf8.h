#pragma once
// Text from outside (files, the command line, scripts, stored preferences) may hold any bytes.
// Whatever is shown, logged or written as JSON goes through here first, so a stray byte is
// replaced instead of failing the writer.
#include <string>
#include <string_view>

namespace vx::Utf8 {

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValid(std::string_view text);
// `text` with every byte that does not begin a well-formed sequence replaced by U+FFFD.
std::string Sanitize(std::string_view text);

}  // namespace vx::Utf8
