/*
 * Flips the shared ad slot and plays the timed star reveal, a coroutine that hands each earned
 * star to one helper for its sound and tweens.
 */
#include "game/results/ResultScreen.h"

#include "engine/audio/AudioSource.h"
#include "engine/tween/Tween.h"
#include "game/core/PrefKeys.h"
#include "game/level/GameManager.h"

namespace vx::game::ResultScreen {

void AdvanceAdType() {
    GameManager::adType += 1;
    // Only 0 steps to 1; 1 becomes 2 and wraps to 0, as does a value outside the pair, unless it
    // was 0 before the step.
    if (GameManager::adType != 1) GameManager::adType = 0;
}

namespace {
void ShowStar(const Handle<Entity>& soundAt, const std::vector<Handle<Entity>>& stars, size_t index,
              const AudioClip& starSound, float turnFrom) {
    // The sound comes before the star lookup, so a missing star is still heard; a stored 0 means
    // sounds are on.
    if (Entity* at = soundAt.get(); at && !starSound.empty() && Pref::soundKey.Get() == 0)
        AudioSource::PlayClipAtPoint(starSound, at->transform().position());
    Entity* star = index < stars.size() ? stars[index].get() : nullptr;
    if (!star) return;
    star->SetActive(true);
    Tween::ScaleFrom(star, Axes{.x = 4.5f, .y = 4.5f}, {.time = 0.4f, .ease = Ease::OutExpo});
    if (turnFrom != 0)
        Tween::RotateFrom(star, Axes{.z = turnFrom}, {.time = 0.4f, .ease = Ease::OutExpo, .local = true});
}
}  // namespace

// The parameters are taken by value because the routine outlives the call that starts it; each
// handle is resolved only when its star is due.
Routine RevealStars(Handle<Entity> soundAt, std::vector<Handle<Entity>> stars, int count, AudioClip starSound) {
    co_await WaitSeconds(1.0f);
    if (count >= 1) {
        ShowStar(soundAt, stars, 0, starSound, 20.0f);
        co_await WaitSeconds(0.2f);
    }
    co_await WaitSeconds(0.4f);
    if (count >= 2) {
        ShowStar(soundAt, stars, 1, starSound, 0.0f);
        co_await WaitSeconds(0.2f);
    }
    co_await WaitSeconds(0.4f);
    if (count >= 3) {
        ShowStar(soundAt, stars, 2, starSound, -20.0f);
        co_await WaitSeconds(0.2f);
    }
}

}  // namespace vx::game::ResultScreen
