/*
 * Simulates particles on the CPU: Play starts a cycle with a burst, and Advance ages and moves
 * what is alive, then emits by rate and restarts or ends the cycle. Emit, Play and activation call
 * Wake, which puts the emitter on the RenderWorld's busy list; Sleep takes it off when it is
 * deactivated or detached. The busy_ flag mirrors membership of that list, so both must change
 * together.
 */
#include "engine/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/Entity.h"
#include "engine/render/RenderWorld.h"

namespace vx {

VX_DESCRIBE(ParticleEmitter) {
    t.VX_FIELD(enabled)
        .VX_FIELD(playOnAwake)
        .VX_FIELD(loop)
        .VX_FIELD(duration)
        .VX_FIELD(burst)
        .VX_FIELD(rate)
        .VX_FIELD(lifetime)
        .VX_FIELD(speed)
        .VX_FIELD(startSize)
        .VX_FIELD(endSize)
        .VX_FIELD(startColor)
        .VX_FIELD(endColor)
        .VX_FIELD(gravity)
        .VX_FIELD(shape)
        .VX_FIELD(coneAngle)
        .VX_FIELD(radius)
        .VX_FIELD(maxParticles)
        .VX_FIELD(seed)
        .VX_FIELD(texture)
        .VX_FIELD(blend)
        .VX_OP(Play)
        .VX_OP(Stop)
        .VX_OP(Clear)
        .VX_OP(Emit);
}

void ParticleEmitter::OnActiveChanged(bool active) {
    RenderWorld::Track(*this, active);
    // This must be set before Play below, because Play ends in Wake, which refuses an untracked
    // emitter.
    tracked_ = active && entity() && entity()->IsActiveInHierarchy();
    if (!tracked_) Sleep();
    if (active && !awoken_) {
        awoken_ = true;
        if (playOnAwake) Play();
    }
    // Covers reactivation: an emitter that was playing or still held particles when it went
    // inactive rejoins the list.
    Wake();
}
void ParticleEmitter::OnDetached() {
    RenderWorld::Track(*this, false);
    tracked_ = false;
    Sleep();
}

void ParticleEmitter::Wake() {
    // The busy_ test prevents duplicate entries, and makes the Wake inside Emit harmless when
    // Advance itself emits.
    if (busy_ || !tracked_ || idle()) return;
    busy_ = true;
    entity()->world().GetSystem<RenderWorld>().busyEmitters_.push_back(this);
}

void ParticleEmitter::Sleep() {
    if (!busy_) return;
    busy_ = false;
    if (!entity()) return;
    if (RenderWorld* rw = entity()->world().FindSystem<RenderWorld>()) {
        auto& list = rw->busyEmitters_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

float ParticleEmitter::Random01() {
    // Seeding happens at the first draw, so changing seed afterwards has no effect, and neither
    // Play nor Clear restarts the sequence.
    if (rng_ == 0) rng_ = static_cast<uint32_t>(seed) * 2654435761u + 1u;
    // xorshift32
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result stays below 1.
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

Vec3 ParticleEmitter::RandomDirection() {
    // Uniform over the spherical cap of half-angle coneAngle (the whole sphere for Sphere).
    const float maxAngle = shape == EmitterShape::Sphere ? 180.0f : std::clamp(coneAngle, 0.0f, 180.0f);
    const float cosMax = std::cos(maxAngle * Math::kDeg2Rad);
    // Equal steps in the cosine cover equal areas of the sphere. For a sphere cosMax is -1, so a
    // draw of 0.5 gives cosT = 0, a direction at right angles to forward.
    const float cosT = 1.0f - Random01() * (1.0f - cosMax);
    const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
    const float phi = Random01() * 2.0f * Math::kPi;
    const Vec3 local{sinT * std::cos(phi), sinT * std::sin(phi), cosT};
    return transform().rotation() * local;
}

void ParticleEmitter::Spawn() {
    if (static_cast<int>(particles_.size()) >= std::max(0, maxParticles)) return;
    Particle p;
    Vec3 offset{0};
    // The cube root spreads points evenly by volume: a draw of 0.125 lands at half the radius,
    // which encloses an eighth of the volume.
    if (radius > 0) offset = RandomDirection() * (radius * std::cbrt(Random01()));
    const Vec3 dir = RandomDirection();
    p.position = transform().position() + offset;
    p.velocity = dir * speed;
    // Advance divides by this, so it must not be zero.
    p.lifetime = lifetime > 0 ? lifetime : 1e-3f;
    p.size = startSize;
    p.color = startColor;
    particles_.push_back(p);
}

void ParticleEmitter::Play() {
    if (playing_) return;
    playing_ = true;
    cycleTime_ = 0;
    emitDebt_ = 0;
    Emit(burst);  // also wakes it, burst or not
}

void ParticleEmitter::Stop() { playing_ = false; }
void ParticleEmitter::Clear() { particles_.clear(); }

void ParticleEmitter::Emit(int count) {
    if (!entity()) return;
    for (int i = 0; i < count; ++i) Spawn();
    Wake();
}

void ParticleEmitter::Advance(float dt) {
    if (dt <= 0) return;
    const Vec3 fall{0, -9.81f * gravity, 0};
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += fall * dt;
        p.position += p.velocity * dt;
        const float f = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        p.size = startSize + (endSize - startSize) * f;
        p.color = {startColor.r + (endColor.r - startColor.r) * f, startColor.g + (endColor.g - startColor.g) * f,
                   startColor.b + (endColor.b - startColor.b) * f, startColor.a + (endColor.a - startColor.a) * f};
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (!playing_ || !enabled) return;
    // Fractions carry over between steps. At rate 10 and dt 0.016 each step adds 0.16; the seventh
    // reaches 1.12, emits one particle and keeps 0.12.
    emitDebt_ += std::max(0.0f, rate) * dt;
    const int count = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(count);
    Emit(count);
    cycleTime_ += dt;
    if (duration > 0 && cycleTime_ >= duration) {
        if (loop) {
            // Keeps the overshoot so cycles do not drift: 5.02 with duration 5 becomes 0.02. A
            // step longer than several cycles still gives one burst.
            cycleTime_ = std::fmod(cycleTime_, duration);
            Emit(burst);
        } else {
            playing_ = false;
        }
    }
}

}  // namespace vx
