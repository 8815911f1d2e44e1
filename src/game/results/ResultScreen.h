#pragma once
// Steps every result screen shares.
#include <string>
#include <vector>

#include "engine/Entity.h"
#include "engine/Routine.h"
#include "engine/audio/AudioClip.h"

namespace vx::game::ResultScreen {

// Interstitial slots alternate from one result screen to the next: 1, 0, 1, ...
void AdvanceAdType();

// The reveal of a result's stars: after 1 s each earned star appears with `starSound` (played
// at `soundAt`, unless sounds are off), shrinking from 4.5 times its size; the first turns in
// from 20 degrees, the third from -20; 0.6 s between stars.
Routine RevealStars(Handle<Entity> soundAt, std::vector<Handle<Entity>> stars, int count, AudioClip starSound);

}  // namespace vx::game::ResultScreen
