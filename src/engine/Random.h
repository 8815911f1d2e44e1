#pragma once
// The engine's one random generator. Seeded from the clock unless a seed is given, so a
// headless run with --seed repeats exactly.
#include <cstdint>
#include <random>

#include "engine/Math.h"

namespace vx::Random {

void Seed(uint64_t seed);
void SeedFromClock();
// A seed taken from the clock, for a run that writes down the seed it used.
uint64_t ClockSeed();
// Integer in [a, b), b excluded; answers a when the range is empty.
int Range(int a, int b);
// Float in [a, b], both ends included.
float Range(float a, float b);
float Value();  // [0, 1]
Vec3 InsideUnitSphere();
Quat Rotation();

}  // namespace vx::Random
