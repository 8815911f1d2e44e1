// The scene manager is not in the engine yet: until it is, the active scene has no name and
// a load is an error in the log (the running scene goes on).
#include "game/core/SceneFlow.h"
#include "engine/Log.h"
namespace vx::game::SceneFlow {
std::string ActiveSceneName() { return {}; }
void Load(std::string_view name) { Log::Error("scene '{}' cannot be loaded yet", name); }
}
