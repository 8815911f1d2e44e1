#pragma once
// Key names as game code and scripts spell them: "Escape", "LeftControl", "Space", "A" ...
#include <string_view>

namespace vx::Keys {

// Index of a key name (case-insensitive), or -1 for a name that is not a key.
int Index(std::string_view name);
const char* Name(int index);
int Count();

}  // namespace vx::Keys
