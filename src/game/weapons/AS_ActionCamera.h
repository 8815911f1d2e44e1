#pragma once
// The optional action camera of a scene: keeps the bookkeeping of what bullets detect and hit,
// holds the presets bullets take their ray lengths from, and keeps the physics step in
// proportion to the time scale. It never takes over the view and never changes the time scale.
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Entity.h"

namespace vx::game {

class AS_ActionPreset;

class AS_ActionCamera : public Behaviour {
    VX_COMPONENT(AS_ActionCamera, Behaviour)
public:
    std::vector<Handle<AS_ActionPreset>> ActionPresets;
    int PresetIndex = -1;
    bool Detected = false;
    bool HitTarget = false;
    Handle<Entity> ObjectTarget;
    Handle<Entity> ObjectTargetRoot;
    Handle<Entity> ObjectFollowing;  // the object the camera would follow; bullets clear it
    float TimeScale = 1;             // the time scale the camera asks for

    void OnStart() override;
    void OnFrame() override;

    // The preset at PresetIndex (remembered); the remembered one when the index is -1 or too
    // large; none when there are no presets.
    AS_ActionPreset* GetPresets();
    void ClearTarget();

    // Whether any action camera exists, in any world: most scenes have none, and a bullet
    // then need not search the whole scene for one at every shot.
    static bool AnyExists() { return Live::count > 0; }

private:
    // Counts the cameras alive, copies included.
    struct Live {
        Live() { ++count; }
        Live(const Live&) { ++count; }
        Live& operator=(const Live&) = default;
        ~Live() { --count; }
        static inline int count = 0;
    };
    Live live_;
    Handle<AS_ActionPreset> current_;
    float startFixedStep_ = 0;
    bool started_ = false;
};

}  // namespace vx::game
