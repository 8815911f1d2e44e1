#pragma once
// Where start-up time goes: steps mark the time they end, and with --profile-startup the log
// gets one line per step (its own time and the time since the program started) once the first
// frame is done.
#include <string_view>

namespace vx::app::StartupProfile {

// The program's start; the first call of Mark starts the clock too.
void Start();
void Mark(std::string_view step);
// Logs the steps (when `log`) and stops recording; later marks are ignored.
void Finish(bool log);
// Milliseconds from Start to the last mark.
double TotalMs();

}  // namespace vx::app::StartupProfile
