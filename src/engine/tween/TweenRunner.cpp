/*
 * Moves one entity's tweens forward each frame and writes their values to the transform, to colour
 * alphas or to callbacks. A tween enters through Add, waits out its delay in Advance, is started
 * once by Begin, then passes through Evaluate and Apply or PushValue until Finish puts it on its
 * end value. Callbacks are queued in Calls for later, because one that adds or stops tweens would
 * change tweens_ in the middle of the loop. For the same reason ended tweens are marked done and
 * erased when the loop is over.
 */
#include "engine/tween/TweenRunner.h"

#include <algorithm>
#include <cmath>

#include "engine/Entity.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/render/GUITexture.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Binding.h"
#include "engine/ui/Graphic.h"

namespace vx {

VX_DESCRIBE(TweenRunner) { t.VX_FIELD(enabled).VX_OP(StopAll); }

// Registered with the system only while the entity is active in the hierarchy, which is how
// deactivating pauses the clocks. The enabled flag is tested in Advance instead.
void TweenRunner::OnActiveChanged(bool active) {
    if (active && entity()->IsActiveInHierarchy()) world().GetSystem<TweenSystem>().Add(this);
    else if (TweenSystem* s = world().FindSystem<TweenSystem>()) s->Remove(this);
}

// The system was handed a plain pointer to this runner, so it is taken back here.
void TweenRunner::OnDetached() {
    if (TweenSystem* s = world().FindSystem<TweenSystem>()) s->Remove(this);
}

// ---------------------------------------------------------------- properties

Vec3 ReadProperty(Entity& e, TweenProperty property, bool local) {
    const Transform& t = e.transform();
    switch (property) {
        case TweenProperty::Position: return local ? t.localPosition() : t.position();
        case TweenProperty::Rotation: return local ? t.localEulerAngles() : t.eulerAngles();
        case TweenProperty::Scale: return t.localScale();
        default: return Vec3(0);
    }
}

namespace {

// Use the address at once: it may point into a materials vector, which can reallocate. Null is
// returned when the component is gone or the material index no longer fits.
float* AlphaOf(const ActiveTween::FadeTarget& target) {
    Component* c = target.component.get();
    if (!c) return nullptr;
    if (auto* g = dynamic_cast<Graphic*>(c)) return &g->color.a;
    if (auto* g = dynamic_cast<GUITexture*>(c)) return &g->color.a;
    if (auto* s = dynamic_cast<SpriteRenderer*>(c)) return &s->color.a;
    if (auto* t = dynamic_cast<TextMesh*>(c)) return &t->color.a;
    if (auto* m = dynamic_cast<MeshRenderer*>(c)) {
        if (target.material >= 0 && target.material < static_cast<int>(m->materials.size()))
            return &m->materials[static_cast<size_t>(target.material)].color.a;
    }
    return nullptr;
}

// Exactly 1 lands exactly on the end; overshooting curves pass beyond it.
float Blend(float a, float b, float f) { return f == 1 ? b : a + (b - a) * f; }
Vec3 Blend(const Vec3& a, const Vec3& b, float f) { return f == 1 ? b : a + (b - a) * f; }

}  // namespace

// Appends without clearing, so Begin empties the list first. A mesh renderer gives one entry per
// material, the other kinds one entry with material -1. The alpha of 1 is overwritten by the
// callers.
void CollectFadeTargets(Entity& e, bool includeChildren, std::vector<ActiveTween::FadeTarget>& out) {
    auto collect = [&](const Entity& at) {
        for (const auto& c : at.components()) {
            Component* p = c.get();
            if (auto* m = dynamic_cast<MeshRenderer*>(p)) {
                for (size_t i = 0; i < m->materials.size(); ++i) out.push_back({Handle<Component>(p), static_cast<int>(i), 1});
            } else if (dynamic_cast<Graphic*>(p) || dynamic_cast<GUITexture*>(p) || dynamic_cast<SpriteRenderer*>(p) ||
                       dynamic_cast<TextMesh*>(p)) {
                out.push_back({Handle<Component>(p), -1, 1});
            }
        }
        return includeChildren;
    };
    if (includeChildren) e.VisitDown(true, collect);
    else collect(e);
}

void SetFadeAlpha(const ActiveTween::FadeTarget& target, float alpha) {
    if (float* a = AlphaOf(target)) *a = alpha;
}

float GetFadeAlpha(const ActiveTween::FadeTarget& target) {
    const float* a = AlphaOf(target);
    return a ? *a : 1.0f;
}

// ---------------------------------------------------------------- running

Tween::Id TweenRunner::Add(ActiveTween tween) {
    if (tween.from) Apply(tween, 0);  // "from" tweens show their start value at once
    tweens_.push_back(std::move(tween));
    return tweens_.back().id;
}

void TweenRunner::Begin(ActiveTween& t) {
    t.started = true;
    if (t.property != TweenProperty::Value) {
        // Only the property is compared, not the axes: a move on y ends a running move on x,
        // without its on-complete call. Waiting tweens are left alone, and value tweens run side
        // by side.
        for (ActiveTween& other : tweens_)
            if (&other != &t && other.started && !other.done && other.property == t.property) other.done = true;
    }
    if (t.from) return;  // its values were fixed when it was made
    Entity& e = *entity();
    if (t.property == TweenProperty::Alpha) {
        t.fades.clear();
        CollectFadeTargets(e, t.includeChildren, t.fades);
        for (auto& f : t.fades) f.startAlpha = GetFadeAlpha(f);
        return;
    }
    if (t.property == TweenProperty::Value) return;
    t.start = ReadProperty(e, t.property, t.local);
    for (int a = 0; a < 3; ++a) {
        // Equal ends hold an axis that was not given. A given angle becomes the start plus the
        // shorter turn: start 350 and target 10 give 370.
        if (!t.mask[a]) t.end[a] = t.start[a];
        else if (t.property == TweenProperty::Rotation) t.end[a] = t.start[a] + Math::DeltaAngle(t.end[a], t.start[a]);
    }
}

void TweenRunner::Apply(ActiveTween& t, float f) {
    Transform& tr = entity()->transform();
    switch (t.property) {
        case TweenProperty::Position: {
            const Vec3 v = Blend(t.start, t.end, f);
            Vec3 cur = t.local ? tr.localPosition() : tr.position();
            for (int a = 0; a < 3; ++a)
                if (t.mask[a]) cur[a] = v[a];
            if (t.local) tr.SetLocalPosition(cur);
            else tr.SetPosition(cur);
            break;
        }
        case TweenProperty::Rotation: {
            const Vec3 v = Blend(t.start, t.end, f);
            // All three angles are written, so those not given are held at the value read at the
            // start. Position and scale leave such axes to other code.
            if (t.local) tr.SetLocalEulerAngles(v);
            else tr.SetEulerAngles(v);
            break;
        }
        case TweenProperty::Scale: {
            const Vec3 v = Blend(t.start, t.end, f);
            Vec3 cur = tr.localScale();
            for (int a = 0; a < 3; ++a)
                if (t.mask[a]) cur[a] = v[a];
            tr.SetLocalScale(cur);
            break;
        }
        case TweenProperty::Alpha:
            // "to": from each target's own alpha to end.x; "from": from start.x to each one's own.
            for (const auto& fade : t.fades) {
                const float a0 = t.from ? t.start.x : fade.startAlpha;
                const float a1 = t.from ? fade.startAlpha : t.end.x;
                SetFadeAlpha(fade, Blend(a0, a1, f));
            }
            break;
        case TweenProperty::Value: break;
    }
}

// The calls hold copies of the function, value and target handle, since a finished tween is erased
// before they run. If both a function and an operation are set, both are queued.
void TweenRunner::PushValue(const ActiveTween& t, float v, Calls& calls) {
    if (t.options.onUpdate) calls.push_back([fn = t.options.onUpdate, v] { fn(v); });
    if (!t.options.onUpdateOperation.empty()) {
        Handle<Entity> target = t.options.onUpdateTarget ? t.options.onUpdateTarget : Handle<Entity>(entity());
        calls.push_back([target, op = t.options.onUpdateOperation, v] {
            InvokeOperation(target.get(), "", op, Arg(v), "tween update");
        });
    }
}

// Applies 1 itself, not the curve's value, so rounding in the curve cannot leave the property off
// its end. The last value is queued before on-complete, so listeners have it by then.
void TweenRunner::Finish(ActiveTween& t, Calls& calls) {
    Apply(t, 1);
    t.done = true;
    if (t.property == TweenProperty::Value) PushValue(t, t.end.x, calls);
    if (t.options.onComplete.empty()) return;
    Handle<Entity> target = t.options.onCompleteTarget ? t.options.onCompleteTarget : Handle<Entity>(entity());
    calls.push_back([target, op = t.options.onComplete, arg = t.options.onCompleteArg] {
        InvokeOperation(target.get(), "", op, arg, "tween on-complete");
    });
}

void TweenRunner::Advance(float dt, long frame, Calls& calls) {
    if (!enabled || tweens_.empty()) return;
    for (size_t i = 0; i < tweens_.size(); ++i) {
        ActiveTween& t = tweens_[i];
        if (t.done) continue;
        // A tween made earlier in this frame starts counting from this frame's time.
        if (frame > t.createdFrame) t.clock += dt;
        if (!t.started) {
            // The allowance covers rounding in the summed steps: fifty steps of 0.02f come to just
            // under 1 and would otherwise miss a delay of 1 by a frame.
            if (t.clock + 1e-6 < t.options.delay) continue;
            Begin(t);
        }
        // The allowance can leave the clock just below the delay, hence the floor of 0. Time past
        // the delay counts: delay 0.5 at clock 0.52 gives 0.02.
        const double run = std::max(0.0, t.clock - t.options.delay);
        const double time = t.options.time;
        float f = 1;
        // Tested before the loop mode, so a looping tween of zero length ends too and the
        // divisions below never see 0.
        if (time <= 0) {
            Finish(t, calls);
            continue;
        }
        switch (t.options.loop) {
            case LoopType::None:
                if (run + 1e-5 >= time) {
                    Finish(t, calls);
                    continue;
                }
                f = static_cast<float>(run / time);
                break;
            case LoopType::Loop: f = static_cast<float>(std::fmod(run, time) / time); break;
            case LoopType::PingPong: {
                // With time 2 and run 2.5, leg is 1 and f is 0.25; odd legs run backwards, so f
                // becomes 0.75. Flipping before the easing makes the way back retrace the same
                // curve.
                const double leg = std::floor(run / time);
                f = static_cast<float>((run - leg * time) / time);
                if (static_cast<long long>(leg) % 2 == 1) f = 1 - f;
                break;
            }
        }
        const float eased = Evaluate(t.options.ease, f);
        if (t.property == TweenProperty::Value) {
            PushValue(t, t.start.x + (t.end.x - t.start.x) * eased, calls);
        } else {
            Apply(t, eased);
        }
    }
    // The rest keep the order they were added in, which settles two tweens of one property
    // starting in the same frame: the later one wins.
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const ActiveTween& t) { return t.done; }),
                  tweens_.end());
}

// ---------------------------------------------------------------- stopping

void TweenRunner::StopAll() {
    for (ActiveTween& t : tweens_) t.done = true;
    tweens_.clear();
}

void TweenRunner::Stop(Tween::Id id) {
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [&](const ActiveTween& t) { return t.id == id; }),
                  tweens_.end());
}

// Waiting tweens go too, unlike in Begin's takeover. Stopping a "from" tween during its delay does
// not restore the old value, although Add has already applied the start.
void TweenRunner::Stop(TweenProperty property) {
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                                 [&](const ActiveTween& t) { return t.property == property; }),
                  tweens_.end());
}

// Tweens marked done stay in the list until Advance ends, so they are not counted.
int TweenRunner::Count() const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](const ActiveTween& t) { return !t.done; }));
}

bool TweenRunner::Has(Tween::Id id) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const ActiveTween& t) { return t.id == id && !t.done; });
}

}  // namespace vx
