#pragma once
// A world with helpers to build physics scenes; each frame runs exactly one physics step.
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "support/TestWorld.h"

namespace vx::test {

class PhysicsTest : public WorldTest {
protected:
    static constexpr float kStep = 0.02f;

    PhysicsTest() { world->time().fixedDeltaTime = kStep; }

    PhysicsWorld& physics() { return world->GetSystem<PhysicsWorld>(); }

    Entity* Place(const std::string& name, const Vec3& position, Entity* parent = nullptr) {
        Entity* e = world->CreateEntity(name, parent);
        e->transform().SetPosition(position);
        return e;
    }
    BoxCollider* Box(Entity* e, const Vec3& size = Vec3(1)) {
        auto* c = e->AddComponent<BoxCollider>();
        c->size = size;
        return c;
    }
    Entity* BoxAt(const std::string& name, const Vec3& position, const Vec3& size = Vec3(1), int layer = 0) {
        Entity* e = Place(name, position);
        e->layer = layer;
        Box(e, size);
        return e;
    }
    SphereCollider* Sphere(Entity* e, float radius = 0.5f) {
        auto* c = e->AddComponent<SphereCollider>();
        c->radius = radius;
        return c;
    }
    RigidBody* Body(Entity* e, float mass = 1, bool gravity = true) {
        auto* b = e->AddComponent<RigidBody>();
        b->mass = mass;
        b->useGravity = gravity;
        return b;
    }
    // A wide static floor whose top is at y = 0.
    Entity* Ground() { return BoxAt("Ground", Vec3(0, -0.5f, 0), Vec3(100, 1, 100)); }

    // One frame of exactly one fixed step.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world->Step(kStep);
    }
};

}  // namespace vx::test
