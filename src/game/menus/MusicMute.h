#pragma once
#include <string_view>

#include "engine/Behaviour.h"

namespace vx::game {

// The music switch ("musicKey": 0 on, 1 off). Besides the key it stops or restarts the music
// that already plays in the scene it is used in.
class MusicMute : public Behaviour {
    VX_COMPONENT(MusicMute, Behaviour)
public:
    Handle<Entity> musicOnTxt;
    Handle<Entity> musicOffTxt;

    void OnStart() override;
    void MusicCheck();

    // Whether a scene's name is one of the levels or tutorials, whose music objects are
    // "bgSound", "helicopterSound" and "ambiance".
    static bool IsPlayScene(std::string_view scene);

private:
    void ShowLabels();
    void SetSceneMusic(bool on);
};

}  // namespace vx::game
