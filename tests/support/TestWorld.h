#pragma once
// A world for one test: quiet console, fresh log capture, statics reset, fixed seed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Reflection.h"
#include "engine/World.h"

namespace vx::test {

class WorldTest : public ::testing::Test {
protected:
    WorldTest() {
        Log::SetConsole(false);
        Log::ClearLines();
        Types::ResetStatics();
        Random::Seed(1234);
        world = std::make_unique<World>();
    }
    ~WorldTest() override { world.reset(); }

    void Frames(int n, float fps = 60.0f) { world->StepFrames(n, fps); }
    double Now() const { return world->time().time; }
    // The texts of the error lines logged since the test began.
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const LogLine& l : Log::Lines())
            if (l.level == LogLevel::Error) out.push_back(l.text);
        return out;
    }

    std::unique_ptr<World> world;
};

}  // namespace vx::test
