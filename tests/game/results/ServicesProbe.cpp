/*
 * Registers the probe's operations with the type system, which lets them be reached by name.
 */
#include "game/results/ResultScreenTest.h"

using vx::game::test::ServicesProbe;
VX_DESCRIBE(ServicesProbe) {
    t.VX_OP(ShowLevelCompletedInterstitialAd)
        .VX_OP(ShowLevelFailedInterstitialAd)
        .VX_OP(ShowRewardedVideoAd)
        .VX_OP(PushScoreToLeaderboard)
        .VX_OP(UnlockAchievment)
        .VX_OP(RateUS);
}
