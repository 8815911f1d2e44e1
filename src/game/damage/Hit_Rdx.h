#pragma once
// An explosive box: wears down by one point a hit and blows up once, throwing what is near it,
// with a short chain of extra blasts. The blast swells its box into a trigger that kills the
// soldiers it reaches, throws other boxes and blows up destructible objects.
#include <vector>

#include "engine/render/Material.h"
#include "game/core/Refs.h"
#include "game/weapons/AS_BulletHiter.h"

namespace vx::game {

class Hit_Rdx : public AS_BulletHiter {
    VX_COMPONENT(Hit_Rdx, AS_BulletHiter)
public:
    Handle<Entity> blastParticle;
    std::vector<Handle<Entity>> multiBlastParticles;  // the extra blasts, in order
    int objectHealth = 0;
    float radius = 1000;  // strength of the explosion force
    float power = 1000;   // reach of the explosion force
    Material objectBlastMaterial;
    bool objectBlasted = false;
    bool isAlive = false;

    static constexpr float kBlastMass = 5;
    static constexpr float kLift = 10;
    static constexpr float kReachGrowth = 5;     // added to the box in every dimension
    static constexpr float kChainInterval = 0.5f;
    static constexpr float kNormaliseDelay = 1.5f;
    static constexpr float kThrownMass = 1;
    static constexpr float kThrownLift = 100;

    void OnStart() override;
    void OnHit(const RaycastHit& hit, AS_Bullet& bullet) override;
    void OnTriggerEntered(Collider& other) override;

    void BlastObject();
    Routine MultiBlast();
    // The box back to its own size once its reach has done its work.
    void NormaliseObject();

private:
    void ThrowBox(Entity& box);
    RefCheck ref_;
};

}  // namespace vx::game
