#pragma once
// A world with an empty preference store, for the aiming and camera tests.
#include "engine/prefs/Prefs.h"
#include "support/TestWorld.h"

namespace vx::test {

class AimTest : public WorldTest {
protected:
    AimTest() { Prefs::DeleteAll(); }
    ~AimTest() override { Prefs::DeleteAll(); }
};

}  // namespace vx::test
