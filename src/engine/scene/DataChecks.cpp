// Checkers for scenes, templates and the build order.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/Entity.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ShapeLimits.h"
#include "engine/json/DuplicateKeys.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneFiles.h"
#include "engine/scene/Validation.h"

namespace vx {
namespace {

SceneBuilder::IssueSink Into(Validation::Result& result) {
    // The sink holds a reference, so result must outlive the builder that is given it.
    return [&result](const DataIssue& issue) { result.Add(issue); };
}

// Collider fields are plain numbers to the reader; here they are held to what physics accepts.
void CheckColliderLimits(const Entity& root, const std::string& file, Validation::Result& result) {
    root.VisitDown(true, [&](const Entity& e) {
        for (const auto& component : e.components()) {
            // Components that are not colliders give an empty problem, so c is non-null wherever
            // it is read below.
            const auto* c = dynamic_cast<const Collider*>(component.get());
            const std::string problem = c ? physics::FieldLimitProblem(*c) : std::string();
            if (!problem.empty()) result.Add({file, e.Path(), c->GetType().name, "", problem});
        }
        return true;
    });
}

// Issues come from actually building each scene with SceneBuilder; the roots stay detached and are
// destroyed after their collider check.
void CheckScenes(const std::string& dataDir, Validation::Result& result) {
    for (const std::string& path : Validation::JsonFilesIn(dataDir, "scenes")) {
        ++result.files;
        const std::string shown = DataDisplayPath(path);
        JsonFile file = ReadJsonFile(path);
        if (!file.json) {
            result.Add({shown, "", "", "", file.error});
            continue;
        }
        // A new builder for each file keeps the queued fields, contexts and counts of one scene
        // out of the next.
        SceneBuilder builder(World::Get(), Into(result));
        builder.BeginScene(std::move(file.json), shown);
        // A budget of 0 means no limit, so this one call builds all entries and applies their
        // fields; the collider check needs those final values.
        builder.Step(0);
        for (const auto& root : builder.TakeRoots()) CheckColliderLimits(*root, shown, result);
    }
}

void CheckTemplates(const std::string& dataDir, Validation::Result& result) {
    for (const std::string& path : Validation::JsonFilesIn(dataDir, "prefabs")) {
        ++result.files;
        const std::string name = std::filesystem::path(path).stem().string();
        const SceneFiles::Template& t = SceneFiles::LoadTemplate(name);
        // An unreadable template is reported here and skipped, as BuildTemplate would report the
        // same error a second time.
        if (!t.json) {
            result.Add({"", "", "", "", "template '" + name + "' " + t.error});
            continue;
        }
        SceneBuilder builder(World::Get(), Into(result));
        // A null root means the builder has already sent the reason to the sink. Templates used
        // inside this one are part of the tree, so their colliders are checked here too, under
        // this file's name.
        if (auto root = builder.BuildTemplate(name)) CheckColliderLimits(*root, t.file, result);
    }
}

void CheckBuildOrder(const std::string& dataDir, Validation::Result& result) {
    ++result.files;
    const std::string shown = "build-order.json";
    const SceneFiles::BuildOrder order = SceneFiles::ReadBuildOrder();
    if (!order.error.empty()) {
        result.Add({shown, "", "", "", order.error});
        return;
    }
    if (order.scenes.empty()) result.Add({shown, "", "", "", "the build order lists no scene"});
    for (size_t i = 0; i < order.scenes.size(); ++i) {
        const std::string& name = order.scenes[i];
        std::error_code ec;
        // The build order takes plain scene names, so a name that is itself a file path is refused
        // even if that file exists. The ec overload turns a file system error into false instead
        // of an exception.
        if (SceneFiles::IsFilePath(name) || !std::filesystem::is_regular_file(SceneFiles::ScenePath(name), ec))
            result.Add({shown, "", "", "", "scene '" + name + "' has no file scenes/" + name + ".json"});
        // Only the entries before i are searched, so the first use passes: in A, B, A the issue
        // comes at index 2, and a third A would add another.
        if (std::find(order.scenes.begin(), order.scenes.begin() + i, name) != order.scenes.begin() + i)
            result.Add({shown, "", "", "", "scene '" + name + "' is listed twice"});
    }
}

// Every data file of every kind: the parser would silently keep the last of two equal keys.
void CheckDuplicateKeys(const std::string& dataDir, Validation::Result& result) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dataDir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path().string());
    // Directory order is unspecified; sorting gives the same report order on each run.
    std::sort(files.begin(), files.end());
    for (const std::string& path : files) {
        if (fs::file_size(path, ec) > kMaxJsonFileBytes || ec) continue;  // reported by the file's own checker
        std::ifstream in(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const JsonText::DuplicateKey& d : JsonText::FindDuplicateKeys(text))
            result.Add({DataDisplayPath(path), "", "", "",
                        "line " + std::to_string(d.line) + ": key '" + d.key + "' appears twice in one object"});
    }
}

// Constructing these objects during static initialisation registers the checkers; the text is the
// label each goes by.
const Validation::Registrar scenes("scenes", CheckScenes);
const Validation::Registrar templates("templates", CheckTemplates);
const Validation::Registrar buildOrder("build order", CheckBuildOrder);
const Validation::Registrar duplicateKeys("duplicate keys", CheckDuplicateKeys);

}  // namespace
}  // namespace vx
