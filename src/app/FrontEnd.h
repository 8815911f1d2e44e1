#pragma once
// The program runs one front end: the window (when one registered itself) or the headless
// runner. Both drive a Session; only the loop around it differs.
#include "app/RunOptions.h"
#include "engine/Value.h"

namespace vx::app {

using FrontEnd = int (*)(const RunOptions&);

// The desktop front end registers itself at start-up; without it the program runs headless.
void SetWindowFrontEnd(FrontEnd frontEnd);
FrontEnd WindowFrontEnd();

// Fixed steps of 1 / fps until a limit, `quit` or the --until-scene scene. Fills `report`
// when given (in-process runs) besides writing it where the options say.
int RunHeadless(const RunOptions& options, Json* report = nullptr);

// Without --frames or --seconds a headless run still ends after this much unscaled time.
constexpr double kHeadlessLimitSeconds = 600;

}  // namespace vx::app
