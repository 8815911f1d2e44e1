#pragma once
// Tweens: a property of an entity eased from one value to another over game time.
//
//   Tween::MoveTo(heli, spot->transform().position(), {.time = 5, .ease = Ease::OutExpo});
//   Tween::ScaleFrom(frame, Axes{.x = 2.5f, .y = 2.5f}, {.time = 1});
//   Tween::MoveTo(camera, Axes{.x = 53.6f}, {.time = 15, .ease = Ease::Linear, .loop = LoopType::PingPong});
//   Tween::FadeTo(fade, 0, {.time = 1, .ease = Ease::Linear, .onComplete = "FadeDone"});
//
// Each entity's tweens live in its TweenRunner (added on first use) and advance in the frame's
// animation step by the frame time, so time scale 0 freezes them. A "to" tween starts from the
// value the property has when its delay has passed; a "from" tween jumps to its start value at
// once and eases back to the value the property had when it was made. When a tween's delay has
// passed it takes its property over: earlier running tweens of the same property on the entity
// end there. A finished tween lands exactly on its end value, then calls its on-complete
// operation (looping tweens never finish).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/Value.h"
#include "engine/Math.h"
#include "engine/tween/Ease.h"

namespace vx {

class Entity;

enum class LoopType { None, Loop, PingPong };
enum class TweenProperty { Position, Rotation, Scale, Alpha, Value };

// Some axes of a vector; the others keep their values.
struct Axes {
    std::optional<float> x, y, z;
};

struct TweenOptions {
    float time = 1;                  // seconds of game time for one run (one leg of a ping-pong)
    float delay = 0;                 // seconds before it starts (once, not per loop)
    Ease ease = Ease::OutExpo;
    LoopType loop = LoopType::None;
    bool local = false;              // move / rotate: local values instead of world values
    bool includeChildren = true;     // fade: also everything below the entity
    std::string onComplete;          // operation called through the descriptors when it ends
    Handle<Entity> onCompleteTarget; // default: the tweened entity
    Arg onCompleteArg;
    std::function<void(float)> onUpdate;  // value tweens: receives the value every frame
    std::string onUpdateOperation;        // value tweens: operation called with the value
    Handle<Entity> onUpdateTarget;        // default: the tweened entity
};

class Tween {
public:
    using Id = uint64_t;  // 0: no tween was made

    static Id MoveTo(Entity* e, const Vec3& position, const TweenOptions& o = {});
    static Id MoveTo(Entity* e, const Axes& position, const TweenOptions& o = {});
    static Id MoveFrom(Entity* e, const Vec3& position, const TweenOptions& o = {});
    static Id MoveFrom(Entity* e, const Axes& position, const TweenOptions& o = {});
    // Euler angles in degrees; each angle turns the shorter way round.
    static Id RotateTo(Entity* e, const Vec3& degrees, const TweenOptions& o = {});
    static Id RotateTo(Entity* e, const Axes& degrees, const TweenOptions& o = {});
    static Id RotateFrom(Entity* e, const Vec3& degrees, const TweenOptions& o = {});
    static Id RotateFrom(Entity* e, const Axes& degrees, const TweenOptions& o = {});
    // Local scale.
    static Id ScaleTo(Entity* e, const Vec3& scale, const TweenOptions& o = {});
    static Id ScaleTo(Entity* e, const Axes& scale, const TweenOptions& o = {});
    static Id ScaleFrom(Entity* e, const Vec3& scale, const TweenOptions& o = {});
    static Id ScaleFrom(Entity* e, const Axes& scale, const TweenOptions& o = {});
    // Colour alpha of images, texts, GUI textures, 3D texts and the materials of mesh and sprite
    // renderers on the entity (and below it, with includeChildren).
    static Id FadeTo(Entity* e, float alpha, const TweenOptions& o = {});
    static Id FadeFrom(Entity* e, float alpha, const TweenOptions& o = {});
    // A number eased from `from` to `to`, handed to onUpdate / onUpdateOperation every frame.
    static Id ValueTo(Entity* e, float from, float to, const TweenOptions& o = {});

    static void Stop(Entity* e, Id id);
    static void Stop(Entity* e, TweenProperty property);
    static void StopAll(Entity* e);
    static int Count(const Entity* e);  // tweens waiting or running on the entity
    static bool IsRunning(const Entity* e, Id id);
};

}  // namespace vx
