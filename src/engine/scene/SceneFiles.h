#pragma once
// Where scenes, templates and the build order live under the installed data folder, and the
// cache of parsed template files.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/JsonFile.h"

namespace vx::SceneFiles {

// A scene given by name ("Menu") or by file path ("some/dir/Menu.json").
bool IsFilePath(std::string_view nameOrPath);
std::string ScenePath(std::string_view nameOrPath);
// The scene's name: the file name without its extension.
std::string SceneName(std::string_view nameOrPath);
std::string TemplatePath(std::string_view name);
std::string BuildOrderPath();

struct BuildOrder {
    std::vector<std::string> scenes;  // first the start-up scene, second the menu-advert scene
    std::string error;
};
BuildOrder ReadBuildOrder();
// Position of a scene in the build order, -1 when it is not listed.
int BuildIndexOf(std::string_view sceneName);

// Template files are parsed once and kept; a file that failed keeps its error.
struct Template {
    std::shared_ptr<const Json> json;  // the root entity entry
    std::string file;                  // as messages show it
    std::string error;
};
const Template& LoadTemplate(std::string_view name);
bool TemplateExists(std::string_view name);
void ClearTemplateCache();

}  // namespace vx::SceneFiles
