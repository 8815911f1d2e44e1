#pragma once
#include <vector>

#include "engine/Behaviour.h"

namespace vx::game {

// The best star rating stored for one level, shown on its button.
class AssignStars : public Behaviour {
    VX_COMPONENT(AssignStars, Behaviour)
public:
    int currentLevel = 0;
    std::vector<Handle<Entity>> stars;

    void OnStart() override;
    void CheckStars();
};

}  // namespace vx::game
