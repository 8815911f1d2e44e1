#pragma once
#include "engine/Component.h"

namespace vx {

// Light and air of a scene: ambient light, the sky gradient that cameras clearing to the sky
// show, and distance fog. The front end uses the first enabled one active in the scene; without
// one it uses these defaults.
class RenderSettings : public Component {
    VX_COMPONENT(RenderSettings, Component)
public:
    bool enabled = true;
    Color ambientLight{0.35f, 0.37f, 0.42f, 1};
    Color skyTop{0.30f, 0.50f, 0.85f, 1};
    Color skyHorizon{0.75f, 0.84f, 0.93f, 1};
    Color skyBottom{0.42f, 0.40f, 0.36f, 1};
    bool fog = false;
    Color fogColor{0.70f, 0.78f, 0.86f, 1};
    float fogStartDistance = 50;  // world units from the camera: clear up to here ...
    float fogEndDistance = 400;   // ... and only fog from here on

    // The first enabled settings among those active in the world, or nullptr.
    static const RenderSettings* Current(const World& world);

    void OnActiveChanged(bool active) override;
    void OnDetached() override;
};

}  // namespace vx
