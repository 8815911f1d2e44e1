#pragma once
// The reload ring: fills a circular image while the gun reloads, then switches itself off.
#include "engine/Behaviour.h"

namespace vx {
class Image;
}

namespace vx::game {

class GunReloadImage : public Behaviour {
    VX_COMPONENT(GunReloadImage, Behaviour)
public:
    Handle<Image> loadingImage;
    bool coolingDown = false;
    float waitTime = 3.4f;

    void OnFrame() override;

private:
    float fill_ = 0;  // stands in for the image's fill when the scene gives none
    bool reported_ = false;
};

}  // namespace vx::game
