#pragma once
// The physics world of a World: it owns the Bullet scene behind the colliders and rigid
// bodies, answers ray and point queries, steps the bodies and delivers contacts. Game code
// reaches it as world.GetSystem<PhysicsWorld>() or through the Physics:: functions.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/World.h"
#include "engine/physics/PhysicsTypes.h"

namespace vx {

class Collider;
class Collider2D;
class RigidBody;

class PhysicsWorld : public WorldSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    int Order() const override { return -100; }
    void PhysicsStep(World& world, float step) override;
    // Brings the new scene's colliders in and builds the trees for them now.
    void SceneAttached(World& world) override;

    // --- queries (placements are brought up to date first) ---
    // The nearest hit along the ray, within `length`.
    std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float length = Physics::kInfinity,
                                      uint32_t mask = Layers::kDefaultRaycast);
    // Every hit along the ray, in the order the broad phase finds them (not sorted).
    std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float length = Physics::kInfinity,
                                       uint32_t mask = Layers::kDefaultRaycast);
    // The same into `out` (cleared first), reusing its storage; returns the hit count.
    size_t RaycastAll(const Vec3& origin, const Vec3& direction, float length, uint32_t mask,
                      std::vector<RaycastHit>& out);
    // The same hits found by testing the ray against every collider in turn; a reference for
    // tests and benchmarks of the broad phase.
    size_t RaycastAllBruteForce(const Vec3& origin, const Vec3& direction, float length, uint32_t mask,
                                std::vector<RaycastHit>& out);

    // The topmost 2D collider containing the point: smallest world z (nearest a camera
    // looking along +z); among equal z the one activated last.
    Collider2D* OverlapPoint(const Vec2& point, uint32_t mask = Layers::kDefaultRaycast) const;
    // Every 2D collider containing the point, topmost first.
    std::vector<Collider2D*> OverlapPointAll(const Vec2& point, uint32_t mask = Layers::kDefaultRaycast) const;

    Vec3 gravity() const { return gravity_; }
    void SetGravity(const Vec3& g);

    // Brings every placement and setting up to date now (queries and steps do it themselves).
    void SyncTransforms();
    // Collider outlines (3D and 2D) as line segments.
    void CollectDebugLines(std::vector<DebugLine>& out);

    size_t ColliderCount() const;
    size_t BodyCount() const;
    // How ray queries hold the standalone colliders now (for tests and benchmarks): in the
    // settled tree, or among the movers that are tested beside it (bodies always are).
    struct RayTreeCounts {
        size_t settled = 0;      // items of the settled tree still switched on
        size_t switchedOff = 0;  // items switched off since it was built (moved or left)
        size_t movers = 0;       // standalone colliders outside it
    };
    RayTreeCounts RayTrees() const;
    // Static solids, colliders moved by code and kinematic bodies meet only dynamic bodies and
    // triggers, so the contact solver is given them only while one is near. On: it is given
    // every one at every step instead, as a reference for tests.
    void SetSolverHoldsEverything(bool on);
    // Solids the contact solver holds besides dynamic bodies and triggers (for tests and benchmarks).
    size_t SolidsInSolver() const;
    // A fast dynamic body with nothing it can meet within reach of its next step (a bullet in
    // free flight) is kept out of the contact solver's search for pairs; Bullet still moves it.
    // Off: every dynamic body is searched at every step, as a reference for tests.
    void SetLoneBodiesKeptOut(bool on);
    // Dynamic bodies kept out of the search for pairs now (for tests and benchmarks).
    size_t LoneBodies() const;
    size_t Collider2DCount() const { return colliders2D_.size(); }

    // --- for the components ---
    void Register(Collider& c);
    void Unregister(Collider& c);
    void Register(RigidBody& b);
    void Unregister(RigidBody& b);
    void Register(Collider2D& c);
    void Unregister(Collider2D& c);
    void MarkChanged() { dirty_ = true; }
    // One component's fields changed: the next query or step looks at it.
    void MarkChanged(Collider& c);
    void MarkChanged(RigidBody& b);
    Vec3 BodyVelocity(const RigidBody& b) const;
    Vec3 BodyAngularVelocity(const RigidBody& b) const;
    void SetBodyVelocity(RigidBody& b, const Vec3& v, bool angular);
    bool BodySleeping(const RigidBody& b) const;
    void SetBodySleeping(RigidBody& b, bool sleeping);
    // The body's bounds in world space; false when it has none yet.
    bool BodyBounds(RigidBody& b, Vec3& min, Vec3& max);
    // Draw pose of an interpolated body.
    void BodyDrawPose(const RigidBody& b, Vec3& position, Quat& rotation) const;

    struct Impl;  // the Bullet side, opaque here

private:
    // Brings what changed up to date before a query.
    void Refresh();

    std::unique_ptr<Impl> impl_;
    std::vector<Collider2D*> colliders2D_;
    uint64_t activations2D_ = 0;
    Vec3 gravity_{0, -9.81f, 0};
    bool dirty_ = true;
};

// Queries on the current world's physics; with no world they find nothing.
namespace Physics {
std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float length = kInfinity,
                                  uint32_t mask = Layers::kDefaultRaycast);
std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float length = kInfinity,
                                   uint32_t mask = Layers::kDefaultRaycast);
Collider2D* OverlapPoint(const Vec2& point, uint32_t mask = Layers::kDefaultRaycast);
Vec3 gravity();
void SetGravity(const Vec3& g);
}  // namespace Physics

}  // namespace vx
