/*
 * Creates tweens and passes stop and count requests to the entity's TweenRunner. The To and From
 * functions all go through Make, which checks the numbers, fills an ActiveTween and hands it to
 * the runner, which then moves it frame by frame. A "from" tween gets both ends of its path here,
 * while a "to" tween carries its target and reads its start later, in TweenRunner::Begin. Stop and
 * count requests on a null entity, or one without a runner, do nothing or report 0 or false.
 */
#include "engine/tween/Tween.h"

#include <cmath>

#include "engine/Entity.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/tween/TweenRunner.h"

namespace vx {
namespace {

// Raised before use, so the first tween gets 1 and 0 stays free to mean no tween. One counter
// serves all entities, so ids do not repeat between runners.
Tween::Id nextId = 0;

const char* PropertyName(TweenProperty p) {
    switch (p) {
        case TweenProperty::Position: return "move";
        case TweenProperty::Rotation: return "rotate";
        case TweenProperty::Scale: return "scale";
        case TweenProperty::Alpha: return "fade";
        case TweenProperty::Value: return "value";
    }
    return "tween";
}

bool Finite(float v) { return std::isfinite(v); }

// Adds the runner on first use; the stop and query functions look it up without adding one.
TweenRunner& RunnerOf(Entity& e) {
    if (auto* r = e.GetComponent<TweenRunner>()) return *r;
    return *e.AddComponent<TweenRunner>();
}

// Every tween is made here: checks, the runner, and the start and end values.
Tween::Id Make(Entity* e, TweenProperty property, bool from, const Axes& target, const TweenOptions& given,
               float valueStart = 0) {
    const char* what = PropertyName(property);
    if (!e) {
        Log::Error("{} tween on no entity", what);
        return 0;
    }
    const std::optional<float>* axes[3] = {&target.x, &target.y, &target.z};
    // Unset axes are skipped. A bad target means no tween, as there is no value to end on, whereas
    // a bad time or delay below becomes 0 and the tween is still made.
    for (const auto* a : axes) {
        if (*a && !Finite(**a)) {
            Log::Error("{} tween on '{}': the target is not a finite number; no tween", what, e->Path());
            return 0;
        }
    }
    TweenOptions options = given;
    if (!Finite(options.time) || options.time < 0) {
        Log::Error("{} tween on '{}': time {} is not a duration; it ends at once", what, e->Path(), options.time);
        options.time = 0;
    }
    if (!Finite(options.delay) || options.delay < 0) {
        Log::Error("{} tween on '{}': delay {} is not a duration; no delay", what, e->Path(), options.delay);
        options.delay = 0;
    }

    ActiveTween t;
    t.id = ++nextId;
    t.property = property;
    t.from = from;
    t.local = options.local;
    t.includeChildren = options.includeChildren;
    t.createdFrame = e->world().time().frameCount;
    for (int a = 0; a < 3; ++a) {
        t.mask[a] = axes[a]->has_value();
        // For a "from" tween this holds the given start value until the branch below moves it to
        // start.
        if (t.mask[a]) t.end[a] = **axes[a];
    }
    t.options = std::move(options);

    if (from) {
        // The start is the given value, the end what the property holds now.
        if (property == TweenProperty::Alpha) {
            CollectFadeTargets(*e, t.includeChildren, t.fades);
            // Each target remembers its own alpha to return to, so children at 1 and 0.5 come back
            // to 1 and 0.5.
            for (auto& f : t.fades) f.startAlpha = GetFadeAlpha(f);
            t.start.x = t.end.x;
        } else {
            const Vec3 now = ReadProperty(*e, property, t.local);
            for (int a = 0; a < 3; ++a) {
                // Has to run before the next line overwrites end. An axis that was not given
                // starts and ends at its present value.
                t.start[a] = t.mask[a] ? t.end[a] : now[a];
                t.end[a] = now[a];
                // The end is rewritten as an angle near the start: from 350 with the property at
                // 10 it becomes 350 + 20 = 370, a turn of 20 degrees and not 340.
                if (property == TweenProperty::Rotation) t.end[a] = t.start[a] + Math::DeltaAngle(now[a], t.start[a]);
            }
        }
    }
    if (property == TweenProperty::Value) t.start.x = valueStart;
    return RunnerOf(*e).Add(std::move(t));
}

Axes All(const Vec3& v) { return {v.x, v.y, v.z}; }

}  // namespace

Tween::Id Tween::MoveTo(Entity* e, const Vec3& p, const TweenOptions& o) { return Make(e, TweenProperty::Position, false, All(p), o); }
Tween::Id Tween::MoveTo(Entity* e, const Axes& p, const TweenOptions& o) { return Make(e, TweenProperty::Position, false, p, o); }
Tween::Id Tween::MoveFrom(Entity* e, const Vec3& p, const TweenOptions& o) { return Make(e, TweenProperty::Position, true, All(p), o); }
Tween::Id Tween::MoveFrom(Entity* e, const Axes& p, const TweenOptions& o) { return Make(e, TweenProperty::Position, true, p, o); }
Tween::Id Tween::RotateTo(Entity* e, const Vec3& d, const TweenOptions& o) { return Make(e, TweenProperty::Rotation, false, All(d), o); }
Tween::Id Tween::RotateTo(Entity* e, const Axes& d, const TweenOptions& o) { return Make(e, TweenProperty::Rotation, false, d, o); }
Tween::Id Tween::RotateFrom(Entity* e, const Vec3& d, const TweenOptions& o) { return Make(e, TweenProperty::Rotation, true, All(d), o); }
Tween::Id Tween::RotateFrom(Entity* e, const Axes& d, const TweenOptions& o) { return Make(e, TweenProperty::Rotation, true, d, o); }
Tween::Id Tween::ScaleTo(Entity* e, const Vec3& s, const TweenOptions& o) { return Make(e, TweenProperty::Scale, false, All(s), o); }
Tween::Id Tween::ScaleTo(Entity* e, const Axes& s, const TweenOptions& o) { return Make(e, TweenProperty::Scale, false, s, o); }
Tween::Id Tween::ScaleFrom(Entity* e, const Vec3& s, const TweenOptions& o) { return Make(e, TweenProperty::Scale, true, All(s), o); }
Tween::Id Tween::ScaleFrom(Entity* e, const Axes& s, const TweenOptions& o) { return Make(e, TweenProperty::Scale, true, s, o); }
Tween::Id Tween::FadeTo(Entity* e, float alpha, const TweenOptions& o) { return Make(e, TweenProperty::Alpha, false, Axes{alpha, {}, {}}, o); }
Tween::Id Tween::FadeFrom(Entity* e, float alpha, const TweenOptions& o) { return Make(e, TweenProperty::Alpha, true, Axes{alpha, {}, {}}, o); }

// Make tests only the target, so the start is tested here. Begin reads no start for value tweens,
// so the one given here stays.
Tween::Id Tween::ValueTo(Entity* e, float from, float to, const TweenOptions& o) {
    if (!Finite(from)) {
        Log::Error("value tween: the start is not a finite number; no tween");
        return 0;
    }
    return Make(e, TweenProperty::Value, false, Axes{to, {}, {}}, o, from);
}

// The tween goes without its on-complete call, and the property stays at the value it had reached.
void Tween::Stop(Entity* e, Id id) {
    if (auto* r = e ? e->GetComponent<TweenRunner>() : nullptr) r->Stop(id);
}
void Tween::Stop(Entity* e, TweenProperty property) {
    if (auto* r = e ? e->GetComponent<TweenRunner>() : nullptr) r->Stop(property);
}
void Tween::StopAll(Entity* e) {
    if (auto* r = e ? e->GetComponent<TweenRunner>() : nullptr) r->StopAll();
}
int Tween::Count(const Entity* e) {
    const auto* r = e ? e->GetComponent<TweenRunner>() : nullptr;
    return r ? r->Count() : 0;
}
bool Tween::IsRunning(const Entity* e, Id id) {
    const auto* r = e ? e->GetComponent<TweenRunner>() : nullptr;
    return r && r->Has(id);
}

}  // namespace vx
