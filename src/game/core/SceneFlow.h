#pragma once
// Scene changes asked for by game code.
#include <string>
#include <string_view>

namespace vx::game::SceneFlow {

std::string ActiveSceneName();
// Loads the scene at the end of the frame. A scene that does not exist is an error in the log
// and the running scene goes on.
void Load(std::string_view sceneName);

}  // namespace vx::game::SceneFlow
