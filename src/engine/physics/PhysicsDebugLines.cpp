/*
 * Appends the outlines of the world's shapes to the caller's vector as coloured segments, leaving
 * what it already holds. Bullet breaks 3D shapes into lines for a collector installed as debug
 * drawer during the call; 2D colliders give their own points, joined here.
 */
#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/RigidBody.h"

namespace vx {
using namespace physics;

namespace {

struct LineCollector : btIDebugDraw {
    std::vector<DebugLine>* out = nullptr;
    int mode = DBG_DrawWireframe;
    void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override {
        out->push_back({Vx(from), Vx(to), Color{color.x(), color.y(), color.z(), 1}});
    }
    void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
    void reportErrorWarning(const char*) override {}
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int m) override { mode = m; }
    int getDebugMode() const override { return mode; }
};

}  // namespace

void PhysicsWorld::CollectDebugLines(std::vector<DebugLine>& out) {
    SyncTransforms();
    LineCollector lines;
    lines.out = &out;
    impl_->world.setDebugDrawer(&lines);
    const btVector3 staticColor(0.6f, 0.6f, 0.6f), triggerColor(0.2f, 0.9f, 0.3f);
    const btVector3 dynamicColor(1.0f, 0.6f, 0.1f), kinematicColor(0.3f, 0.5f, 1.0f), sleepingColor(0.5f, 0.35f, 0.1f);
    for (auto& c : impl_->colliders) {
        // Tests the record's own flag, not whether Bullet holds the object: drawing needs only a
        // transform and a shape, so colliders Bullet has not been given still show.
        if (!c->inWorld) continue;
        const btCollisionObject& o = *c->object;
        impl_->world.debugDrawObject(o.getWorldTransform(), o.getCollisionShape(),
                                     c->collider->isTrigger ? triggerColor : staticColor);
    }
    for (auto& b : impl_->bodies) {
        if (!b->inWorld) continue;
        const btRigidBody& o = *b->object;
        // Kinematic is tested first, so such a body never takes the sleeping colour.
        const btVector3 color = b->kinematic ? kinematicColor : o.isActive() ? dynamicColor : sleepingColor;
        impl_->world.debugDrawObject(o.getWorldTransform(), o.getCollisionShape(), color);
    }
    // The collector lives on this stack frame; left installed, the world would keep a dangling
    // pointer.
    impl_->world.setDebugDrawer(nullptr);
    std::vector<Vec3> outline;
    const Color color2D{0.9f, 0.9f, 0.2f, 1};
    for (const Collider2D* c : colliders2D_) {
        outline.clear();
        c->Outline(outline);
        // The modulo closes the loop: four points give 0-1, 1-2, 2-3, 3-0. An empty outline never
        // reaches it.
        for (size_t i = 0; i < outline.size(); ++i)
            out.push_back({outline[i], outline[(i + 1) % outline.size()], color2D});
    }
}

}  // namespace vx
