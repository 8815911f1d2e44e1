/*
 * Prepares a world for tests that load scenes. The fixture points the installed data path at the
 * test folder and clears the template cache and probe journal, which are shared by the whole
 * process, then restores the path and clears the cache again at the end. Tests write their own
 * scene files through the temporary folder and look up components by entity path.
 */
#pragma once
// A world whose data folder is tests/data, with a scene manager and temporary scene files.
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>

#include "engine/Paths.h"
#include "engine/scene/SceneFiles.h"
#include "engine/scene/SceneManager.h"
#include "support/SceneProbe.h"
#include <gmock/gmock.h>

#include "support/TestWorld.h"

namespace vx::test {

inline std::string TestDataDir() { return std::string(VEXHOLD_TEST_DIR) + "/data"; }

// A fresh folder below the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir() {
        static int counter = 0;
        // The process id separates test programs running side by side and the counter separates
        // folders within one. A leftover from an earlier process with the same id is deleted
        // first.
        path_ = std::filesystem::temp_directory_path() /
                ("vexhold-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // With an error code the removal does not throw on a file system error, which would end
        // the program inside a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string path() const { return path_.string(); }
    std::string Write(const std::string& name, const std::string& text) const {
        const auto file = path_ / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
        return file.string();
    }

private:
    std::filesystem::path path_;
};

class SceneTest : public WorldTest {
protected:
    // The old path is saved here, before the body replaces it.
    SceneTest() : installed_(Paths::InstalledDataPath()) {
        Paths::SetInstalledDataPath(TestDataDir());
        SceneFiles::ClearTemplateCache();
        SceneProbe::journal.clear();
        scenes = &world->GetSystem<SceneManager>();
    }
    ~SceneTest() override {
        // Destroyed here and not in the base destructor, which runs later, so that the world goes
        // while the test data path is still set.
        world.reset();
        Paths::SetInstalledDataPath(installed_);
        SceneFiles::ClearTemplateCache();
    }
    template <class T = SceneProbe>
    T* Probe(std::string_view path) const {
        // Gives null both when the path finds no entity and when the entity lacks the component.
        Entity* e = world->FindPath(path);
        return e ? e->GetComponent<T>() : nullptr;
    }

    SceneManager* scenes = nullptr;
    TempDir temp;

private:
    std::string installed_;
};

}  // namespace vx::test
