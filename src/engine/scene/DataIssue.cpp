/*
 * Builds the one-line message of an issue from whichever parts are set: file a.json, entity
 * Player, field speed and message bad give "a.json: entity 'Player', field 'speed': bad".
 */
#include "engine/scene/DataIssue.h"

namespace vx {

std::string DataIssue::Text() const {
    std::string where;
    auto add = [&](const char* what, const std::string& value) {
        if (value.empty()) return;
        where += where.empty() ? "" : ", ";
        where += std::string(what) + " '" + value + "'";
    };
    add("entity", entity);
    add("component", component);
    add("field", field);
    std::string text = file.empty() ? std::string() : file + ": ";
    if (!where.empty()) text += where + ": ";
    return text + message;
}

}  // namespace vx
