/*
 * Draws every random value from one shared generator, so a result depends on the seed and on all
 * draws made before it. It starts from a fixed seed until Seed or SeedFromClock replaces it.
 */
#include "engine/Random.h"

#include <chrono>
#include <cmath>

namespace vx::Random {
namespace {
std::mt19937_64& Engine() {
    static std::mt19937_64 engine(0x5eed);
    return engine;
}
// 24 random bits give a float on the closed interval [0, 1] with both ends reachable.
float Unit() { return static_cast<float>(Engine()() >> 40) / static_cast<float>((1u << 24) - 1); }
}  // namespace

void Seed(uint64_t seed) { Engine().seed(seed); }

uint64_t ClockSeed() {
    return static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

void SeedFromClock() { Seed(ClockSeed()); }

int Range(int a, int b) {
    if (b <= a) return a;
    // Widened before subtracting because b - a can overflow int: from -2147483648 to 2147483647
    // the span is 4294967295.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    return static_cast<int>(a + static_cast<int64_t>(Engine()() % span));
}

float Range(float a, float b) { return a + (b - a) * Unit(); }
float Value() { return Unit(); }

Vec3 InsideUnitSphere() {
    for (;;) {
        const Vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        // Points in the cube's corners are thrown away and redrawn, so the number of draws used
        // varies.
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Quat Rotation() {
    // Shoemake's uniform random quaternion
    const float u1 = Unit(), u2 = Unit() * 2 * Math::kPi, u3 = Unit() * 2 * Math::kPi;
    const float a = std::sqrt(1 - u1), b = std::sqrt(u1);
    return glm::normalize(Quat(b * std::cos(u3), a * std::sin(u2), a * std::cos(u2), b * std::sin(u3)));
}

}  // namespace vx::Random
