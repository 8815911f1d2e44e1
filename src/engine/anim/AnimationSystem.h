#pragma once
// Advances animators and clip animations in the frame's animation step, and keeps the
// controllers and clips loaded from the data folder (one copy per world).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/World.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"

namespace vx {

class Animator;
class Animation;

class AnimationSystem : public WorldSystem {
public:
    int Order() const override { return 100; }
    void Animate(World& world, float dt) override;

    // data/animators/<name>.json; a missing or unreadable file logs an error once and gives null.
    std::shared_ptr<const AnimatorController> Controller(const std::string& name);
    // data/clips/<name>.json; `reportMissing` false keeps a missing file quiet (animator states
    // may name clips that have no file).
    std::shared_ptr<const AnimationClip> Clip(const std::string& name, bool reportMissing = true);
    // Data made in code (tests, benchmarks) under a name, ahead of any file.
    void AddController(const std::string& name, std::shared_ptr<const AnimatorController> controller);
    void AddClip(const std::string& name, std::shared_ptr<const AnimationClip> clip);

    void Add(Animator& a);
    void Remove(Animator& a);
    void Add(Animation& a);
    void Remove(Animation& a);
    size_t AnimatorCount() const { return animators_.size(); }
    size_t AnimationCount() const { return animations_.size(); }

private:
    // Components being animated; removal during the step leaves a hole filled afterwards.
    template <class T>
    void AddTo(std::vector<T*>& list, T& item);
    template <class T>
    void RemoveFrom(std::vector<T*>& list, T& item);
    template <class T>
    void Compact(std::vector<T*>& list);

    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers_;
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips_;
    std::vector<Animator*> animators_;
    std::vector<Animation*> animations_;
    bool iterating_ = false;
    bool holes_ = false;
};

}  // namespace vx
