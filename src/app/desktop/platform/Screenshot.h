#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vx::desktop {

// Writes RGBA pixels (top row first) as an opaque PNG. Returns false, with an error in the log,
// when the file cannot be written.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace vx::desktop
