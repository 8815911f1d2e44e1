#pragma once
// Strict checking of every data file. Each kind of file (scenes, templates, the build order,
// animation files ...) registers a checker; Run calls them all and gathers every problem.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/DataIssue.h"

namespace vx::Validation {

struct Result {
    std::vector<DataIssue> issues;
    int files = 0;  // files looked at
    // Adds an issue unless the same one is already there (a template used by many scenes).
    void Add(DataIssue issue);
};

// `dataDir` is the folder that holds scenes/, prefabs/, build-order.json ...
using Checker = std::function<void(const std::string& dataDir, Result& result)>;

void Register(std::string kind, Checker checker);
// Runs every checker over `dataDir` (read as the installed data folder meanwhile).
Result Run(const std::string& dataDir);

// Sorted *.json files of one folder below `dataDir`; none when the folder is missing.
std::vector<std::string> JsonFilesIn(const std::string& dataDir, const std::string& folder);

struct Registrar {
    Registrar(std::string kind, Checker checker) { Register(std::move(kind), std::move(checker)); }
};

}  // namespace vx::Validation
