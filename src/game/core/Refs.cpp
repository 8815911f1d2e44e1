/*
 * Remembers each pair of field and problem in a set and logs only when the pair is new, so a check
 * made every frame does not flood the log.
 */
#include "game/core/Refs.h"

#include "engine/Log.h"

namespace vx::game {

void RefCheck::Report(const Behaviour& owner, std::string_view field, std::string_view problem) {
    std::string key = std::string(field) + ":" + std::string(problem);
    if (!reported_.insert(std::move(key)).second) return;
    const std::string where = owner.entity() ? owner.entity()->Path() : std::string("?");
    Log::Error("{} on '{}': {} {}; skipped", owner.GetType().name, where, field, problem);
}

}  // namespace vx::game
