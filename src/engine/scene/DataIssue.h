#pragma once
// One problem found in a data file: where it is (file, entity path, component, field) and
// what is wrong. Loading logs these and skips the bad item; validation collects them.
#include <string>

namespace vx {

struct DataIssue {
    std::string file;       // relative to the data folder when inside it
    std::string entity;     // path from the scene root (or the template's root)
    std::string component;  // component type name, if the problem is in a component
    std::string field;      // field or key name, if the problem is in one
    std::string message;

    // "scenes/A.json: entity 'Player/Gun', component 'Spinner', field 'speed': expected ..."
    std::string Text() const;
    bool operator==(const DataIssue&) const = default;
};

}  // namespace vx
