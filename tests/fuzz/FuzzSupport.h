#pragma once
// Shared set-up of the fuzz programs: a quiet log, a scratch installed-data folder that sees the
// game's own templates, clips and controllers, and a fresh world per input.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/World.h"

namespace vx::fuzz {

// Once per process; every target's LLVMFuzzerInitialize calls it.
void Setup();
// The scratch folder, set as the installed data folder.
const std::string& Scratch();
// Writes `data` to `name` under the scratch folder; returns the full path.
std::string WriteScratch(const std::string& name, std::string_view data);
// A world with the standard systems; the log capture is emptied so it cannot grow.
std::unique_ptr<World> NewWorld();
// Ends one input: the world goes, statics and caches are reset.
void EndInput(std::unique_ptr<World>& world);

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace vx::fuzz
