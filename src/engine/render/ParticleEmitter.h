#pragma once
// Particle state only; the front end draws each live particle as a camera-facing square of
// `size` world units in `color`, textured with `texture` when set, blended as `blend` says.
// The simulation uses its own generator seeded from `seed`, so the same scene gives the same
// particles and emitters never disturb the game's random numbers.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/render/BlendMode.h"
#include "engine/render/EnumCodec.h"

namespace vx {

enum class EmitterShape { Cone, Sphere };
inline std::span<const EnumName<EmitterShape>> EnumNamesOf(EmitterShape) {
    static const EnumName<EmitterShape> names[] = {{EmitterShape::Cone, "cone"}, {EmitterShape::Sphere, "sphere"}};
    return names;
}
template <>
struct Codec<EmitterShape> : NamedEnumCodec<EmitterShape> {};

struct Particle {
    Vec3 position{0};  // world space
    Vec3 velocity{0};
    float age = 0;
    float lifetime = 1;
    float size = 1;
    Color color;
};

class ParticleEmitter : public Component {
    VX_COMPONENT(ParticleEmitter, Component)
public:
    bool enabled = true;        // off: no emission, no drawing; live particles keep their state
    bool playOnAwake = true;    // Play when first active
    bool loop = true;
    float duration = 5;         // one emission cycle, seconds
    int burst = 0;              // particles emitted at the start of every cycle
    float rate = 10;            // particles per second while playing
    float lifetime = 5;
    float speed = 5;
    float startSize = 1;
    float endSize = 1;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};  // colour over life: from startColor at birth to endColor at death
    float gravity = 0;           // multiples of 9.81 down the world's y axis
    EmitterShape shape = EmitterShape::Cone;
    float coneAngle = 25;        // degrees from the entity's forward axis
    float radius = 0;            // particles start within this distance of the entity
    int maxParticles = 1000;
    int seed = 1;
    std::string texture;
    BlendMode blend = BlendMode::Alpha;

    void Play();
    void Stop();   // stops emitting; live particles run out
    void Clear();  // removes every live particle
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    // Ages, moves and emits by dt game seconds (the engine calls it in the animation step, only
    // while the emitter plays or has live particles: an idle one would do nothing).
    void Advance(float dt);
    // Neither playing nor holding a live particle.
    bool idle() const { return !playing_ && particles_.empty(); }

    void OnActiveChanged(bool active) override;
    void OnDetached() override;

private:
    friend class RenderWorld;
    // Joins the animation step's list of busy emitters when it has work there (and is drawn).
    void Wake();
    // Leaves that list.
    void Sleep();

    float Random01();
    Vec3 RandomDirection();
    void Spawn();

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool awoken_ = false;
    float cycleTime_ = 0;
    float emitDebt_ = 0;
    uint32_t rng_ = 0;
    bool tracked_ = false;  // in the render world's lists (active in the hierarchy)
    bool busy_ = false;     // in its list of emitters to advance
};

}  // namespace vx
