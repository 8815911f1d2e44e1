#pragma once
#include <vector>

#include "engine/Behaviour.h"
#include "engine/render/GUITexture.h"

namespace vx::game {

// Screen textures laid out for 1280 × 800, scaled at start to the real screen.
class ScreenResolution : public Behaviour {
    VX_COMPONENT(ScreenResolution, Behaviour)
public:
    float ScreenWidth = 1280;
    float ScreenHeight = 800;
    float DivideX = 0, DivideY = 0, DivideWidth = 0, DivideHeight = 0;
    std::vector<Handle<GUITexture>> allTextures;

    void OnStart() override;
    // The rectangle laid out for the reference size, on a screen of width × height pixels.
    Rect Scaled(const Rect& reference, float width, float height);
};

}  // namespace vx::game
