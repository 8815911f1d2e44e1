/*
 * Keeps at most one scene load waiting and swaps its finished trees in for the current scene.
 * Prepare reads the file and sets up a builder, which is then stepped either in one go or by
 * successive BeginFrame calls; EndFrame passes a finished build to Switch. The caller of an
 * asynchronous load shares its SceneLoad with the manager, so progress and outcome stay readable
 * after the pending record is gone.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <filesystem>

#include "engine/Log.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/SceneFiles.h"

namespace vx {

SceneManager::SceneManager() = default;
SceneManager::~SceneManager() = default;

// The sink captures this manager, so a builder using it must not outlive the manager. Messages are
// compared by their full text, and reloading a scene does not log them again.
SceneBuilder::IssueSink SceneManager::LogSink() {
    return [this](const DataIssue& issue) {
        std::string text = issue.Text();
        if (reported_.insert(text).second) Log::Error("{}", text);
    };
}

// Leaves pending_ alone, so a load that fails here does not disturb one already waiting.
std::unique_ptr<SceneManager::Pending> SceneManager::Prepare(std::string_view nameOrPath) {
    const std::string name = SceneFiles::SceneName(nameOrPath);
    const std::string path = SceneFiles::ScenePath(nameOrPath);
    const std::string shown = DataDisplayPath(path);
    std::error_code ec;
    if (name.empty() || !std::filesystem::is_regular_file(path, ec)) {
        Log::Error("scene '{}' does not exist (no file {})", std::string(nameOrPath), shown);
        return nullptr;
    }
    JsonFile file = ReadJsonFile(path);
    if (!file.json) {
        Log::Error("scene '{}' could not be loaded: {}: {}", name, shown, file.error);
        return nullptr;
    }
    auto p = std::make_unique<Pending>();
    p->name = name;
    // Looked up by bare name, so a scene given by path gets the index of the listed scene with the
    // same file name.
    p->buildIndex = SceneFiles::BuildIndexOf(name);
    p->op = std::make_shared<SceneLoad>();
    p->op->scene = name;
    p->builder = std::make_unique<SceneBuilder>(World::Get(), LogSink());
    p->builder->BeginScene(std::move(file.json), shown);
    return p;
}

void SceneManager::Replace(std::unique_ptr<Pending> next) {
    // Whoever still holds the displaced operation sees it end as failed instead of waiting
    // forever.
    if (pending_ && !pending_->op->isDone) {
        pending_->op->failed = true;
        pending_->op->isDone = true;
    }
    pending_ = std::move(next);
}

bool SceneManager::LoadScene(std::string_view nameOrPath) {
    std::unique_ptr<Pending> p = Prepare(nameOrPath);
    if (!p) return false;
    p->builder->Step(0);
    p->op->progress = 0.9f;
    Replace(std::move(p));
    return true;
}

bool SceneManager::LoadScene(int buildIndex) {
    const SceneFiles::BuildOrder order = SceneFiles::ReadBuildOrder();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(order.scenes.size())) {
        Log::Error("no scene at build index {} (the build order lists {})", buildIndex, order.scenes.size());
        return false;
    }
    return LoadScene(order.scenes[buildIndex]);
}

std::shared_ptr<SceneLoad> SceneManager::LoadSceneAsync(std::string_view nameOrPath) {
    std::unique_ptr<Pending> p = Prepare(nameOrPath);
    if (!p) {
        // Callers get an operation that is already over, never null, so they can poll it like any
        // other.
        auto failed = std::make_shared<SceneLoad>();
        failed->scene = SceneFiles::SceneName(nameOrPath);
        failed->failed = true;
        failed->isDone = true;
        return failed;
    }
    std::shared_ptr<SceneLoad> op = p->op;
    Replace(std::move(p));
    return op;
}

bool SceneManager::LoadSceneNow(std::string_view nameOrPath) {
    World& world = World::Get();
    if (world.InFrame()) return LoadScene(nameOrPath);
    std::unique_ptr<Pending> p = Prepare(nameOrPath);
    if (!p) return false;
    p->builder->Step(0);
    // Drops any waiting load first; otherwise it would replace this scene at the end of a later
    // frame.
    Replace(nullptr);
    Switch(world, *p);
    return true;
}

void SceneManager::BeginFrame(World&) {
    if (!pending_ || pending_->builder->Done()) return;
    const bool done = pending_->builder->Step(budget_);
    // Building fills the first 0.9 of the range: half the entities built reads as 0.45.
    pending_->op->progress = done ? 0.9f : 0.9f * pending_->builder->Fraction();
}

void SceneManager::EndFrame(World& world) {
    if (!pending_ || !pending_->builder->Done() || !pending_->op->allowSwitch) return;
    // Moved out before switching, so a load requested by a listener lands in an empty pending_.
    // Left in place, this operation would be marked failed by Replace halfway through its own
    // switch.
    std::unique_ptr<Pending> p = std::move(pending_);
    Switch(world, *p);
}

void SceneManager::Switch(World& world, Pending& p) {
    std::vector<std::unique_ptr<Entity>> roots = p.builder->TakeRoots();
    p.builder.reset();
    const std::string old = active_;
    world.ClearScene();
    // Runs after the old scene is cleared but before active_ changes, so listeners still read the
    // old name from activeScene(). The first load has no old scene and fires nothing.
    if (!old.empty()) Fire(unloaded_, old);
    active_ = p.name;
    activeIndex_ = p.buildIndex;
    // Root by root: each tree runs creation and enable, parents before children.
    for (auto& root : roots) world.Attach(std::move(root));
    world.SceneAttached();
    p.op->progress = 1.0f;
    // Set before the loaded listeners run, so they find the operation finished.
    p.op->isDone = true;
    Fire(loaded_, active_);
}

int SceneManager::AddLoadedListener(Listener listener) {
    loaded_.emplace_back(nextListener_, std::move(listener));
    // Both lists draw ids from one counter, which lets RemoveListener search both without hitting
    // the wrong listener.
    return nextListener_++;
}

int SceneManager::AddUnloadedListener(Listener listener) {
    unloaded_.emplace_back(nextListener_, std::move(listener));
    return nextListener_++;
}

void SceneManager::RemoveListener(int id) {
    for (auto* list : {&loaded_, &unloaded_})
        list->erase(std::remove_if(list->begin(), list->end(), [&](const auto& l) { return l.first == id; }),
                    list->end());
}

void SceneManager::Fire(const std::vector<std::pair<int, Listener>>& listeners, const std::string& scene) {
    // A copy: listeners may add or remove listeners.
    const std::vector<std::pair<int, Listener>> copy = listeners;
    // A listener removed during this round is still called once more; one added now waits for the
    // next event.
    for (const auto& [id, listener] : copy) listener(scene);
}

}  // namespace vx
