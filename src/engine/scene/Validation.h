#pragma once
// Strict checking of every data file. Each kind of file (scenes, templates, the build order,
// animation files ...) registers a checker; Run calls them all and gathers every problem.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/DataIssue.h"

namespace vx {
class Entity;
}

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

// Builds every scene below `dataDir` and hands each of its roots to `visit` with the file's shown
// name, for checkers of what the scenes hold. Unreadable files and the builder's own problems are
// left to the scene checker.
using RootVisitor = std::function<void(const Entity& root, const std::string& file)>;
void ForEachSceneRoot(const std::string& dataDir, const RootVisitor& visit);

struct Registrar {
    Registrar(std::string kind, Checker checker) { Register(std::move(kind), std::move(checker)); }
};

}  // namespace vx::Validation
