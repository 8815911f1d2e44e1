#pragma once
#include <string>

#include "engine/Behaviour.h"
#include "game/core/Refs.h"

namespace vx::game {

// The level clock: counts up one second per tick and shows minutes and seconds on the HUD.
class Timer : public Behaviour {
    VX_COMPONENT(Timer, Behaviour)
public:
    Handle<Entity> timerTxt;

    // Whole numbers; read by the level-complete screen after the level was left.
    static float Minutes;
    static float Seconds;

    void OnStart() override;
    void StartTime();
    void CountDown();
    void StopTimer();
    void PlusMinute();
    void MinusMinute();
    void MinusSeconds();

    // "m:ss" for whole minutes and seconds.
    static std::string ClockText(float minutes, float seconds);

private:
    void ShowClock();
    RefCheck ref_;
};

}  // namespace vx::game
