#pragma once
// Holds the tweens of one entity. Disabling it (or deactivating its entity) pauses them, delays
// included.
#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/tween/Tween.h"

namespace vx {

struct ActiveTween {
    struct FadeTarget {
        Handle<Component> component;
        int material = -1;  // mesh renderers: which material
        float startAlpha = 1;  // its own alpha when the fade began ("from" fades: when made)
    };

    Tween::Id id = 0;
    TweenProperty property = TweenProperty::Position;
    bool from = false;
    bool local = false;
    bool mask[3] = {true, true, true};  // which axes the tween drives
    Vec3 start{0}, end{0};               // positions, scales or Euler angles; x alone for alpha and value
    std::vector<FadeTarget> fades;
    bool includeChildren = true;
    TweenOptions options;

    long createdFrame = 0;
    double clock = 0;  // game seconds since it was made, delay included
    bool started = false;
    bool done = false;
};

class TweenRunner : public Component {
    VX_COMPONENT(TweenRunner, Component)
public:
    bool enabled = true;

    void StopAll();
    int Count() const;
    bool Has(Tween::Id id) const;
    void Stop(Tween::Id id);
    void Stop(TweenProperty property);

    // Engine side: Tween's functions add, the tween system advances.
    Tween::Id Add(ActiveTween tween);
    // Calls to make once every runner has advanced (callbacks never run while tweens advance).
    using Calls = std::vector<std::function<void()>>;
    void Advance(float dt, long frame, Calls& calls);

    void OnActiveChanged(bool active) override;
    void OnDetached() override;

private:
    void Begin(ActiveTween& t);
    void Apply(ActiveTween& t, float f);
    void Finish(ActiveTween& t, Calls& calls);
    void PushValue(const ActiveTween& t, float value, Calls& calls);

    std::vector<ActiveTween> tweens_;
};

// The current value of a moved, rotated (Euler angles) or scaled property.
Vec3 ReadProperty(Entity& e, TweenProperty property, bool local);
void CollectFadeTargets(Entity& e, bool includeChildren, std::vector<ActiveTween::FadeTarget>& out);
void SetFadeAlpha(const ActiveTween::FadeTarget& target, float alpha);
float GetFadeAlpha(const ActiveTween::FadeTarget& target);

}  // namespace vx
