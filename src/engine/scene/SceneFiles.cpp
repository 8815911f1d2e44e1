/*
 * Turns scene and template names into paths under the installed data folder, reads the build
 * order, and parses template files through a process-wide cache. The path functions only assemble
 * strings; the disk is touched when the build order is read, a template is loaded or its existence
 * is checked. Cached templates are keyed by full path, so an edit to a loaded file shows only
 * after the cache is cleared.
 */
#include "engine/scene/SceneFiles.h"

#include <filesystem>
#include <map>

#include "engine/Paths.h"
#include "engine/json/JsonText.h"

namespace vx::SceneFiles {
namespace {

// Names are plain file names: no folders, nothing that leaves the data folder.
bool IsPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("/\\") == std::string_view::npos;
}

std::map<std::string, Template, std::less<>>& Cache() {
    static std::map<std::string, Template, std::less<>> cache;
    return cache;
}

}  // namespace

bool IsFilePath(std::string_view s) {
    // The suffix test needs more than five characters: "Menu.json" is a path, while a bare ".json"
    // is taken as a name.
    return s.find_first_of("/\\") != std::string_view::npos ||
           (s.size() > 5 && s.substr(s.size() - 5) == ".json");
}

std::string ScenePath(std::string_view nameOrPath) {
    if (IsFilePath(nameOrPath)) return std::string(nameOrPath);
    return Paths::InstalledDataPath() + "/scenes/" + std::string(nameOrPath) + ".json";
}

std::string SceneName(std::string_view nameOrPath) {
    if (!IsFilePath(nameOrPath)) return std::string(nameOrPath);
    // Only the last extension goes: "some/dir/a.b.json" gives "a.b".
    return std::filesystem::path(std::string(nameOrPath)).stem().string();
}

std::string TemplatePath(std::string_view name) {
    return Paths::InstalledDataPath() + "/prefabs/" + std::string(name) + ".json";
}

std::string BuildOrderPath() { return Paths::InstalledDataPath() + "/build-order.json"; }

BuildOrder ReadBuildOrder() {
    BuildOrder out;
    const JsonFile file = ReadJsonFile(BuildOrderPath());
    if (!file.json) {
        out.error = file.error;
        return out;
    }
    if (!file.json->is_array()) {
        out.error = "expected a list of scene names";
        return out;
    }
    for (const Json& name : *file.json) {
        // Entries that are not strings are left out, so positions count strings only: ["A", 5,
        // "B"] puts B at index 1 and sets the error.
        if (name.is_string()) out.scenes.push_back(name.get<std::string>());
        else out.error = "expected a list of scene names, got " + JsonText::Dump(name);
    }
    return out;
}

int BuildIndexOf(std::string_view sceneName) {
    // The file is read again on each call. An unreadable one gives an empty list and so -1; for a
    // name listed twice the first position wins.
    const BuildOrder order = ReadBuildOrder();
    for (size_t i = 0; i < order.scenes.size(); ++i)
        if (order.scenes[i] == sceneName) return static_cast<int>(i);
    return -1;
}

const Template& LoadTemplate(std::string_view name) {
    // Static because the function returns a reference.
    static const Template badName{nullptr, "", "a template name is a plain file name"};
    if (!IsPlainName(name)) return badName;
    const std::string path = TemplatePath(name);
    auto it = Cache().find(path);
    if (it != Cache().end()) return it->second;
    Template t;
    t.file = DataDisplayPath(path);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        t.error = "not found (no " + t.file + ")";
    } else {
        JsonFile parsed = ReadJsonFile(path);
        if (!parsed.json) t.error = "could not be read: " + t.file + ": " + parsed.error;
        else if (!parsed.json->is_object()) t.error = "could not be read: " + t.file + ": a template file holds one entity entry (an object)";
        else t.json = std::move(parsed.json);
    }
    // Map entries do not move when others are added, so the reference stays valid until
    // ClearTemplateCache. A caller that needs the JSON for longer must hold its own copy of the
    // shared pointer.
    return Cache().emplace(path, std::move(t)).first->second;
}

bool TemplateExists(std::string_view name) {
    if (!IsPlainName(name)) return false;
    std::error_code ec;
    // Tests only that the file is there; LoadTemplate can still fail on its contents.
    return std::filesystem::is_regular_file(TemplatePath(name), ec);
}

void ClearTemplateCache() { Cache().clear(); }

}  // namespace vx::SceneFiles
