#pragma once
// Loads scenes from data/scenes. A load builds the new scene as detached trees, then at the
// end of a frame removes the current scene's roots (persistent ones stay) and attaches the
// new ones, so their creation and enable steps run in scene order and their starts next frame.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/World.h"
#include "engine/scene/SceneBuilder.h"

namespace vx {

// Progress of a load, shared with whoever asked for it.
struct SceneLoad {
    std::string scene;
    float progress = 0;       // 0 .. 0.9 while building, 1 once the scene is active
    bool isDone = false;
    bool failed = false;      // could not be read, or replaced by a later load: nothing switched
    bool allowSwitch = true;  // false holds a finished build at 0.9 until it is set again
};

class SceneManager : public WorldSystem {
public:
    using Listener = std::function<void(const std::string& scene)>;
    static constexpr int kDefaultBuildBudget = 500;  // entities per frame while loading in the background

    SceneManager();
    ~SceneManager() override;
    int Order() const override { return 500; }
    void BeginFrame(World& world) override;
    void EndFrame(World& world) override;

    // Builds now and switches at the end of the frame (of the next one when called between
    // frames). A scene that cannot be read is logged and the current scene keeps running.
    bool LoadScene(std::string_view nameOrPath);
    bool LoadScene(int buildIndex);
    // Builds over the coming frames within the per-frame budget, then switches at the end of a frame.
    std::shared_ptr<SceneLoad> LoadSceneAsync(std::string_view nameOrPath);
    // Between frames (start-up, tests): builds and switches at once. During a frame: LoadScene.
    bool LoadSceneNow(std::string_view nameOrPath);
    bool LoadPending() const { return pending_ != nullptr; }

    const std::string& activeScene() const { return active_; }
    int activeBuildIndex() const { return activeIndex_; }

    int AddLoadedListener(Listener listener);
    int AddUnloadedListener(Listener listener);
    void RemoveListener(int id);

    void SetBuildBudget(int entitiesPerFrame) { budget_ = entitiesPerFrame; }

    // Logs data problems found while building (each distinct one once per world).
    SceneBuilder::IssueSink LogSink();

private:
    struct Pending {
        std::shared_ptr<SceneLoad> op;
        std::unique_ptr<SceneBuilder> builder;
        std::string name;
        int buildIndex = -1;
    };
    std::unique_ptr<Pending> Prepare(std::string_view nameOrPath);
    void Replace(std::unique_ptr<Pending> next);
    void Switch(World& world, Pending& p);
    static void Fire(const std::vector<std::pair<int, Listener>>& listeners, const std::string& scene);

    std::unique_ptr<Pending> pending_;
    std::string active_;
    int activeIndex_ = -1;
    int budget_ = kDefaultBuildBudget;
    int nextListener_ = 1;
    std::vector<std::pair<int, Listener>> loaded_;
    std::vector<std::pair<int, Listener>> unloaded_;
    std::set<std::string> reported_;
};

}  // namespace vx
