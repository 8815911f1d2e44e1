/*
 * Runs a count-up clock on two static floats, which outlive the Timer object. OnStart zeroes them,
 * and StartTime shows 0:00 at once and then repeats CountDown every second. CountDown draws first
 * and adds afterwards, so between ticks the stored time is one second ahead of the display.
 */
#include "game/level/Timer.h"

#include <fmt/format.h>

#include "game/core/SceneFx.h"

namespace vx::game {

float Timer::Minutes = 0;
float Timer::Seconds = 0;

VX_DESCRIBE(Timer) {
    t.VX_FIELD(timerTxt)
        .VX_STATIC(Minutes)
        .VX_STATIC(Seconds)
        .VX_OP(StartTime)
        .VX_OP(CountDown)
        .VX_OP(StopTimer)
        .VX_OP(PlusMinute)
        .VX_OP(MinusMinute)
        .VX_OP(MinusSeconds);
}

std::string Timer::ClockText(float minutes, float seconds) {
    const int m = static_cast<int>(minutes);
    const int s = static_cast<int>(seconds);
    return s < 10 ? fmt::format("{}:0{}", m, s) : fmt::format("{}:{}", m, s);
}

void Timer::OnStart() {
    Minutes = 0;
    Seconds = 0;
    StartTime();
}

void Timer::StartTime() {
    CountDown();
    ScheduleRepeating("CountDown", 1.0f, 1.0f);
}

void Timer::CountDown() {
    ShowClock();
    Seconds += 1;
    // After 0:59 is drawn, Seconds reaches 60 and turns into 0 with Minutes at 1, so the next tick
    // draws 1:00.
    if (Seconds >= 60) {
        Seconds = 0;
        Minutes += 1;
    }
}

void Timer::StopTimer() {
    Minutes = 0;
    Seconds = 0;
}

void Timer::PlusMinute() { Minutes += 1; }
void Timer::MinusMinute() { Minutes -= 1; }

void Timer::MinusSeconds() {
    Seconds -= 1;
    ShowClock();
}

void Timer::ShowClock() {
    if (Entity* text = ref_(*this, timerTxt, "timerTxt")) fx::SetText(text, ClockText(Minutes, Seconds));
}

}  // namespace vx::game
