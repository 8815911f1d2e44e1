// Registers the animator-controller and clip files with the strict data validation.
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/scene/Validation.h"

namespace vx {
namespace {

// Runs one checker over the JSON files of a folder and turns each error string it returns into a
// DataIssue. A file counts in result.files even when it has no errors.
template <class Check>
void CheckFolder(const std::string& dataDir, const std::string& folder, Check check, Validation::Result& result) {
    for (const std::string& path : Validation::JsonFilesIn(dataDir, folder)) {
        ++result.files;
        for (std::string& error : check(path)) {
            DataIssue issue;
            // Keeps the folder and the bare file name: a path ending in /clips/walk.json becomes
            // clips/walk.json. Without a slash, npos + 1 wraps to 0 and the whole path stays.
            issue.file = folder + "/" + path.substr(path.find_last_of('/') + 1);
            issue.message = std::move(error);
            result.Add(std::move(issue));
        }
    }
}

const Validation::Registrar animators("animator controllers", [](const std::string& dataDir, Validation::Result& r) {
    CheckFolder(dataDir, "animators", ValidateAnimatorFile, r);
});
const Validation::Registrar clips("animation clips", [](const std::string& dataDir, Validation::Result& r) {
    CheckFolder(dataDir, "clips", ValidateClipFile, r);
});

}  // namespace
}  // namespace vx
