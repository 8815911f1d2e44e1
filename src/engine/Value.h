#pragma once
// How reflected values travel: as JSON (scene files, the script, reports) and, for the
// argument of a named operation, as an Arg.
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/Object.h"

namespace vx {

class Entity;
using Json = nlohmann::json;

// Argument of an operation called by name: none, int, float, string or entity.
using Arg = std::variant<std::monostate, int, float, std::string, Handle<Entity>>;
std::string ArgToString(const Arg& arg);

// Resolves entity references while reading values (scene paths, template-relative paths).
struct ReadContext {
    std::function<Entity*(std::string_view path)> resolve;
    Entity* Resolve(std::string_view path) const;
};
// Turns entity references back into paths when writing values.
struct WriteContext {
    std::function<std::string(const Entity*)> pathOf;
    std::string PathOf(const Entity* e) const;
};

const ReadContext& GlobalReadContext();
const WriteContext& GlobalWriteContext();

}  // namespace vx
