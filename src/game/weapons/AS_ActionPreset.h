#pragma once
// A preset of the action camera: the ray lengths bullets use while it is chosen, and the
// callbacks through which bullets report what they detect and hit.
#include "engine/Behaviour.h"
#include "engine/Entity.h"

namespace vx::game {

class AS_ActionCamera;
class AS_Bullet;
class AS_BulletHiter;

class AS_ActionPreset : public Behaviour {
    VX_COMPONENT(AS_ActionPreset, Behaviour)
public:
    float CameraRaylength = 40;
    float BulletRaylength = 20;
    float RunningRaylength = 40;
    float FirstRaylength = 2000;

    void Initialize();
    void Shoot(AS_Bullet& bullet) {}
    void FirstDetected(Entity& target, AS_Bullet& bullet, AS_BulletHiter& receiver);
    void TargetDetected(Entity& target, AS_Bullet& bullet, AS_BulletHiter& receiver);
    void TargetHited(Entity& target, AS_Bullet& bullet, AS_BulletHiter& receiver);
    void OnBulletDestroy();

    AS_ActionCamera* camera() const { return camera_.get(); }

private:
    void Detect(AS_BulletHiter& receiver);
    Handle<AS_ActionCamera> camera_;
};

}  // namespace vx::game
