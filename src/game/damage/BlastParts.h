#pragma once
// The parts of a shootable object that its receiver changes when the object is hit or blows
// up. A part the scene left out is reported once per receiver and its step skipped.
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Entity.h"
#include "engine/render/Material.h"
#include "game/core/Refs.h"

namespace vx {
class MeshRenderer;
class RigidBody;
}  // namespace vx

namespace vx::game {

class AS_BulletHiter;
class DamageManager;

namespace BlastParts {

// Upward push of every blast's explosion force.
inline constexpr float kUpwardsModifier = 3;

// Switches the blast effect on.
void Show(RefCheck& refs, const Behaviour& owner, const Handle<Entity>& effect, std::string_view field);
// The body that moves `object` (on it or above it).
RigidBody* Body(RefCheck& refs, const Behaviour& owner, const Entity* object);
// The first mesh renderer on `object` or below it.
MeshRenderer* Mesh(RefCheck& refs, const Behaviour& owner, const Entity* object, std::string_view field);
void SetMaterial(RefCheck& refs, const Behaviour& owner, const Entity* object, const Material& material,
                 std::string_view field);
// The explosion force of a blast at `centre`: `strength` falling off over `radius`.
void Explode(RigidBody& body, float strength, const Vec3& centre, float radius);
// One hit on a board, crate or box: the hit sound, the log line and one point less (while
// there are points); true when the object is spent and blows up.
bool WearDown(AS_BulletHiter& receiver, const Vec3& point, int& objectHealth);
// The soldier's damage state on the receiver's root object.
DamageManager* Soldier(RefCheck& refs, const Behaviour& owner, const Handle<Entity>& root);

}  // namespace BlastParts
}  // namespace vx::game
