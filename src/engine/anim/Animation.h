#pragma once
// Named clips played on an entity's tree, one or several at once with cross-fades. Each clip
// is data/clips/<name>.json; its wrap mode says what happens at its end.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/anim/AnimationClip.h"

namespace vx {

class Animation : public Component {
    VX_COMPONENT(Animation, Component)
public:
    std::vector<std::string> clips;  // clip names this animation can play
    std::string clip;                // the default clip (also playable when not in `clips`)
    bool playAutomatically = true;   // plays the default clip whenever it becomes active
    bool enabled = true;

    // Plays the default clip / the named clip, stopping all others. A clip already playing goes
    // on from where it is; otherwise it starts from its beginning. False for an unknown clip.
    bool Play();
    bool Play(std::string_view name);
    // Stops every clip (or one) and rewinds it; the pose stays as last set.
    void Stop();
    void Stop(std::string_view name);
    // Fades the named clip in over fadeLength seconds; with stopOthers the others fade out and
    // stop. The weights of playing clips blend their poses.
    void CrossFade(std::string_view name, float fadeLength = 0.3f, bool stopOthers = true);
    bool IsPlaying(std::string_view name);
    bool isPlaying();
    bool HasClip(std::string_view name);
    // Seconds since the named clip started (unwrapped), 0 when it does not play.
    float Time(std::string_view name);

    void Update(float dt);  // the animation step
    void OnActiveChanged(bool active) override;
    void OnDetached() override;

private:
    friend class AnimationSystem;
    struct ClipState {
        std::string name;
        ClipBinding binding;
        double time = 0;
        float weight = 0;
        float target = 0;
        float fadeSpeed = 0;  // weight per second; 0 means jump
        bool playing = false;
        bool fresh = false;  // started in this frame: shows its first key before time moves
    };
    struct Blend {
        Entity* target;
        ClipProperty property;
        Vec3 sum;
        float weight;
        bool active;
        float activeWeight;
    };

    void SyncStates();
    ClipState* Find(std::string_view name);
    ClipState* FindOrWarn(std::string_view name);
    void StartState(ClipState& s, float weight, float fade);
    void PlayNamed(const std::string& name) { Play(name); }
    void CrossFadeNamed(const std::string& name) { CrossFade(name); }
    void StopAll() { Stop(); }

    std::vector<ClipState> states_;
    std::vector<std::string> syncedClips_;
    std::string syncedDefault_;
    bool synced_ = false;
    std::vector<Blend> blend_;
    std::set<std::string, std::less<>> warned_;
    int listIndex_ = -1;
};

}  // namespace vx
