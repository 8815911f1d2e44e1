#pragma once
#include <memory>
#include <string>

#include "engine/Behaviour.h"
#include "engine/scene/SceneManager.h"
#include "game/core/Refs.h"

namespace vx::game {

// The loading screen: loads the scene named in `nextlevel` in the background and shows the
// progress as a bar and a percentage. The scene manager switches when the load completes.
class Loading : public Behaviour {
    VX_COMPONENT(Loading, Behaviour)
public:
    static std::string nextlevel;
    static Handle<Loading> instance;
    static Handle<Loading> _instance;

    Handle<Entity> fillBar;
    Handle<Entity> progressTxt;
    std::shared_ptr<SceneLoad> AsyncOperationObj;
    float progressScaleValue = 0;

    // The loading screen of the running scene (found there when not yet set), or null.
    static Loading* Instance();
    // Sends the player through the loading screen to `scene`.
    static void LoadThrough(std::string_view scene);

    void OnStart() override;
    void OnFrame() override;
    void NextScene();
    // Shows a load progress of 0..1 on the bar and the text.
    void ShowProgress(float progress);

    // The bar is ahead of the load and the text a little further, so the last stretch of a
    // load that reports at most 0.9 still reads as full.
    static float BarValue(float progress);
    static std::string PercentText(float progress);

private:
    RefCheck ref_;
};

}  // namespace vx::game
