/*
 * Runs the reload ring for exact numbers of 1/60 s frames and checks its fill, its end and its
 * restart. The component writes the fill into a separate image and switches itself off when the
 * wait time, 3.4 s by default, has passed.
 */
#include "engine/ui/Image.h"
#include "game/aim/AimTest.h"
#include "game/aim/GunReloadImage.h"

namespace vx::test {
namespace {

using game::GunReloadImage;

class GunReloadImageTest : public AimTest {
protected:
    GunReloadImageTest() {
        Entity* ring = world->CreateEntity("ReloadRing");
        image = ring->AddComponent<Image>();
        image->fillAmount = 0;
        reload = ring->AddComponent<GunReloadImage>();
        reload->loadingImage = image;
        reload->coolingDown = true;
    }
    Image* image = nullptr;
    GunReloadImage* reload = nullptr;
};

TEST_F(GunReloadImageTest, RingFillsOverItsWaitTimeThenSwitchesOff) {
    Frames(102);  // 1.7 s
    EXPECT_NEAR(image->fillAmount, 0.5f, 1e-4f);
    // 203 frames in all, one short of the 204 that make 3.4 s, so the ring is nearly full but
    // still on.
    Frames(101);  // 3.383 s
    EXPECT_TRUE(reload->enabled());
    EXPECT_GT(image->fillAmount, 0.99f);
    Frames(3);  // past 3.4 s
    EXPECT_FALSE(reload->enabled());
    EXPECT_EQ(image->fillAmount, 0.0f);
    Frames(10);
    EXPECT_EQ(image->fillAmount, 0.0f);
    // The gun enables it again after the next reload: a fresh fill.
    reload->SetEnabled(true);
    Frames(102);
    EXPECT_NEAR(image->fillAmount, 0.5f, 1e-4f);
}

TEST_F(GunReloadImageTest, NotCoolingDownStaysOnAndDoesNothing) {
    reload->coolingDown = false;
    image->fillAmount = 0.3f;
    Frames(300);
    EXPECT_TRUE(reload->enabled());
    EXPECT_EQ(image->fillAmount, 0.3f);
}

TEST_F(GunReloadImageTest, WithoutImageTheTimingStillEnds) {
    // The image only shows the progress; the component must still switch itself off on time.
    reload->loadingImage.reset();
    Frames(203);
    EXPECT_TRUE(reload->enabled());
    Frames(3);
    EXPECT_FALSE(reload->enabled());
    // Reported once over 206 frames, not once a frame.
    EXPECT_EQ(Log::Count("has no loadingImage"), 1u);
}

TEST_F(GunReloadImageTest, NonPositiveWaitTimeCompletesAtOnce) {
    reload->waitTime = 0;
    Frames(1);
    EXPECT_FALSE(reload->enabled());
    EXPECT_EQ(image->fillAmount, 0.0f);
}

}  // namespace
}  // namespace vx::test
