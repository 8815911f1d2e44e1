/*
 * Steps the listed animators and then the listed animations once per frame, and loads controllers
 * and clips by name through two caches. Each component carries its own index in its list, so it is
 * removed without a search. Components may come and go while a step runs: removal then leaves a
 * null hole, and the lists are closed up once both loops are done.
 */
#include "engine/anim/AnimationSystem.h"

#include <filesystem>

#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/json/JsonText.h"

namespace vx {
namespace {

// Subfolders pass, as in props/door, but two dots are refused anywhere, even inside a name such as
// a..b.
bool SafeName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
    return name.find("..") == std::string::npos;
}

}  // namespace

void AnimationSystem::Animate(World&, float dt) {
    iterating_ = true;
    // Items added during the step (a clip activating an entity) join next frame.
    const size_t animators = animators_.size();
    // Indexed rather than iterated, since an Add during an update may reallocate the list.
    for (size_t i = 0; i < animators; ++i)
        if (Animator* a = animators_[i]) a->Update(dt);
    // Counted only after the animators ran, so an Animation they added is still stepped in this
    // frame.
    const size_t animations = animations_.size();
    for (size_t i = 0; i < animations; ++i)
        if (Animation* a = animations_[i]) a->Update(dt);
    iterating_ = false;
    if (holes_) {
        Compact(animators_);
        Compact(animations_);
        holes_ = false;
    }
}

std::shared_ptr<const AnimatorController> AnimationSystem::Controller(const std::string& name) {
    if (auto it = controllers_.find(name); it != controllers_.end()) return it->second;
    std::shared_ptr<const AnimatorController> loaded;
    if (!SafeName(name)) {
        Log::Error("animator controller name '{}' is not a file name below data/animators", name);
    } else {
        const std::string path = Paths::InstalledDataPath() + "/animators/" + name + ".json";
        Json j;
        if (std::string e = JsonText::ParseFile(path, j); !e.empty()) {
            Log::Error("animator controller '{}': {}", name, e);
        } else {
            std::vector<std::string> errors;
            loaded = AnimatorController::FromJson(j, name, path, errors);
            for (const std::string& e : errors) Log::Error("{}", e);
        }
    }
    // A failed load is cached as null too, so the file is not read and its error not logged on
    // every request.
    controllers_[name] = loaded;
    return loaded;
}

std::shared_ptr<const AnimationClip> AnimationSystem::Clip(const std::string& name, bool reportMissing) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    std::shared_ptr<const AnimationClip> loaded;
    if (!SafeName(name)) {
        if (reportMissing) Log::Error("clip name '{}' is not a file name below data/clips", name);
    } else {
        const std::string path = Paths::InstalledDataPath() + "/clips/" + name + ".json";
        std::error_code ec;
        // A quiet request hides only a missing file; one that exists but does not parse is still
        // logged. With ec, a failing lookup counts as missing instead of throwing.
        if (!reportMissing && !std::filesystem::exists(path, ec)) {
            clips_[name] = nullptr;
            return nullptr;
        }
        Json j;
        if (std::string e = JsonText::ParseFile(path, j); !e.empty()) {
            Log::Error("clip '{}': {}", name, e);
        } else {
            std::vector<std::string> errors;
            // A clip with errors in its data is still kept, with the channels that could be read.
            loaded = AnimationClip::FromJson(j, name, path, errors);
            for (const std::string& e : errors) Log::Error("{}", e);
        }
    }
    clips_[name] = loaded;
    return loaded;
}

void AnimationSystem::AddController(const std::string& name, std::shared_ptr<const AnimatorController> controller) {
    controllers_[name] = std::move(controller);
}

// Replaces what is cached under the name; holders of the earlier clip keep it through their shared
// pointer.
void AnimationSystem::AddClip(const std::string& name, std::shared_ptr<const AnimationClip> clip) {
    clips_[name] = std::move(clip);
}

void AnimationSystem::Add(Animator& a) { AddTo(animators_, a); }
void AnimationSystem::Remove(Animator& a) { RemoveFrom(animators_, a); }
void AnimationSystem::Add(Animation& a) { AddTo(animations_, a); }
void AnimationSystem::Remove(Animation& a) { RemoveFrom(animations_, a); }

template <class T>
void AnimationSystem::AddTo(std::vector<T*>& list, T& item) {
    if (item.listIndex_ >= 0) return;
    item.listIndex_ = static_cast<int>(list.size());
    list.push_back(&item);
}

template <class T>
void AnimationSystem::RemoveFrom(std::vector<T*>& list, T& item) {
    const int i = item.listIndex_;
    if (i < 0 || i >= static_cast<int>(list.size()) || list[i] != &item) return;
    item.listIndex_ = -1;
    // Moving the last item here during a step could put it behind the loop, which would then skip
    // it.
    if (iterating_) {
        list[i] = nullptr;
        holes_ = true;
        return;
    }
    list[i] = list.back();
    if (list[i]) list[i]->listIndex_ = i;
    list.pop_back();
}

// Closes the holes in order and renumbers what moved: A, null, C becomes A, C, with C's index
// going from 2 to 1.
template <class T>
void AnimationSystem::Compact(std::vector<T*>& list) {
    size_t out = 0;
    for (T* item : list) {
        if (!item) continue;
        item->listIndex_ = static_cast<int>(out);
        list[out++] = item;
    }
    list.resize(out);
}

}  // namespace vx
