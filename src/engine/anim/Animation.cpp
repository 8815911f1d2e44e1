/*
 * Plays named clips on an entity and its targets by keeping one playback state per clip and
 * blending the playing ones. Play, Stop and CrossFade only alter time, weight and fade targets in
 * states_; poses are written when Update runs with a time step. The states are rebuilt lazily from
 * the clips and clip fields, so calls that look a name up sync first. While active, the component
 * is registered with AnimationSystem, and going inactive stops and rewinds every clip.
 */
#include "engine/anim/Animation.h"

#include <algorithm>

#include "engine/Entity.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/anim/AnimationSystem.h"

namespace vx {

VX_DESCRIBE(Animation) {
    t.VX_FIELD(clips).VX_FIELD(clip).VX_FIELD(playAutomatically).VX_FIELD(enabled);
    t.op("Play", &Animation::PlayNamed).op("CrossFade", &Animation::CrossFadeNamed).op("Stop", &Animation::StopAll);
}

namespace {
// A clip of length L played at 1/60 s steps reaches L within float rounding.
constexpr double kEndEpsilon = 1e-6;
}  // namespace

// Rebuilds states_ when clips or clip differ from the copies kept at the last sync. The default
// clip is appended if the list lacks it; empty and repeated names are dropped. Pointers into
// states_ do not survive a rebuild.
void Animation::SyncStates() {
    if (synced_ && syncedClips_ == clips && syncedDefault_ == clip) return;
    synced_ = true;
    syncedClips_ = clips;
    syncedDefault_ = clip;
    std::vector<std::string> names = clips;
    if (!clip.empty() && std::find(names.begin(), names.end(), clip) == names.end()) names.push_back(clip);
    AnimationSystem& system = world().GetSystem<AnimationSystem>();
    std::vector<ClipState> next;
    for (const std::string& name : names) {
        if (name.empty() || std::any_of(next.begin(), next.end(), [&](const ClipState& s) { return s.name == name; }))
            continue;
        // Moving the old state across keeps its time, weight and binding, so editing the list does
        // not restart a clip that stays in it.
        if (ClipState* old = Find(name)) {
            next.push_back(std::move(*old));
            continue;
        }
        std::shared_ptr<const AnimationClip> data = system.Clip(name, true);
        // A name that failed to load gets no state, and is not tried again until clips or clip
        // changes.
        if (!data) continue;  // the system logged why
        ClipState s;
        s.name = name;
        s.binding.Bind(std::move(data));
        next.push_back(std::move(s));
    }
    states_ = std::move(next);
}

Animation::ClipState* Animation::Find(std::string_view name) {
    for (ClipState& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

Animation::ClipState* Animation::FindOrWarn(std::string_view name) {
    SyncStates();
    if (ClipState* s = Find(name)) return s;
    // insert reports whether the name was new, so each missing name is logged once per component
    // however often it is requested.
    if (warned_.insert(std::string(name)).second)
        Log::Warning("Animation on '{}' has no clip '{}'", entity()->Path(), name);
    return nullptr;
}

// A state already playing keeps its time and current weight, so playing it again does not rewind
// it, and a clip caught while fading out climbs back from where it is. The weight argument matters
// only for a stopped state.
void Animation::StartState(ClipState& s, float weight, float fade) {
    if (!s.playing) {
        s.playing = true;
        s.time = 0;
        s.fresh = true;
        s.weight = weight;
    }
    s.target = 1;
    s.fadeSpeed = fade > 0 ? 1.0f / fade : 0.0f;
    if (fade <= 0) s.weight = 1;
}

bool Animation::Play() {
    if (clip.empty()) {
        if (warned_.insert("").second) Log::Warning("Animation on '{}' has no default clip", entity()->Path());
        return false;
    }
    return Play(clip);
}

bool Animation::Play(std::string_view name) {
    ClipState* s = FindOrWarn(name);
    if (!s) return false;
    for (ClipState& other : states_) {
        if (&other == s) continue;
        other.playing = false;
        other.time = 0;
        other.weight = 0;
    }
    StartState(*s, 1, 0);
    return true;
}

void Animation::Stop() {
    for (ClipState& s : states_) {
        s.playing = false;
        s.time = 0;
        s.weight = 0;
    }
}

void Animation::Stop(std::string_view name) {
    SyncStates();
    if (ClipState* s = Find(name)) {
        s->playing = false;
        s->time = 0;
        s->weight = 0;
    }
}

// Fades work as a rate: a fadeLength of 0.5 gives a speed of 2 per second, so at dt 0.125 the
// weight rises by 0.25 and reaches 1 in four updates. The other playing clips fall at the same
// rate.
void Animation::CrossFade(std::string_view name, float fadeLength, bool stopOthers) {
    ClipState* s = FindOrWarn(name);
    if (!s) return;
    // Written as a negation so that NaN also takes the immediate path, along with zero and
    // negative lengths.
    if (!(fadeLength > 0)) {
        if (stopOthers) Play(name);
        else StartState(*s, 1, 0);
        return;
    }
    StartState(*s, 0, fadeLength);
    if (!stopOthers) return;
    for (ClipState& other : states_) {
        if (&other == s || !other.playing) continue;
        other.target = 0;
        other.fadeSpeed = 1.0f / fadeLength;
    }
}

bool Animation::IsPlaying(std::string_view name) {
    SyncStates();
    const ClipState* s = Find(name);
    return s && s->playing;
}

bool Animation::isPlaying() {
    SyncStates();
    return std::any_of(states_.begin(), states_.end(), [](const ClipState& s) { return s.playing; });
}

bool Animation::HasClip(std::string_view name) {
    SyncStates();
    return Find(name) != nullptr;
}

float Animation::Time(std::string_view name) {
    SyncStates();
    const ClipState* s = Find(name);
    return s && s->playing ? static_cast<float>(s->time) : 0.0f;
}

void Animation::Update(float dt) {
    SyncStates();
    // Disabling freezes playback: times and weights hold, and isPlaying still reports true.
    if (!enabled) return;
    Entity& root = *entity();
    blend_.clear();
    for (ClipState& s : states_) {
        if (!s.playing) continue;
        // The first update after a start samples time 0, so the opening pose is not skipped by one
        // dt.
        if (s.fresh) s.fresh = false;
        else s.time += dt;
        if (s.fadeSpeed > 0) {
            const float step = s.fadeSpeed * dt;
            s.weight = s.weight < s.target ? std::min(s.target, s.weight + step) : std::max(s.target, s.weight - step);
            if (s.weight == s.target) s.fadeSpeed = 0;
        } else {
            s.weight = s.target;
        }
        // Only a finished fade-out gets here; a clip fading in has target 1, even while its weight
        // is still 0.
        if (s.target <= 0 && s.weight <= 0) {
            s.playing = false;
            s.time = 0;
            continue;
        }
        const AnimationClip& c = *s.binding.clip();
        const bool finished = c.wrapMode == WrapMode::Once && s.time + kEndEpsilon >= c.length;
        const float t = c.WrapTime(s.time);
        const std::vector<Handle<Entity>>& targets = s.binding.Targets(root);
        for (size_t i = 0; i < c.channels.size(); ++i) {
            Entity* target = targets[i].get();
            // Targets run parallel to the clip's channels; one whose entity does not resolve is
            // skipped and the rest still play.
            if (!target) continue;
            const ClipChannel& ch = c.channels[i];
            auto it = std::find_if(blend_.begin(), blend_.end(),
                                   [&](const Blend& b) { return b.target == target && b.property == ch.property; });
            if (it == blend_.end()) {
                blend_.push_back({target, ch.property, Vec3(0), 0, true, -1});
                it = blend_.end() - 1;
            }
            if (ch.property == ClipProperty::Active) {
                // On/off values cannot be averaged, so the heaviest clip decides. Starting from -1
                // lets the first sample in at any weight, and on a tie the earlier state wins.
                if (s.weight > it->activeWeight) {
                    it->activeWeight = s.weight;
                    it->active = ch.SampleActive(t);
                }
            } else {
                it->sum += ch.SampleVector(t) * s.weight;
                it->weight += s.weight;
            }
        }
        if (finished) {
            // The end pose stays; the clip stops and rewinds.
            s.playing = false;
            s.time = 0;
            s.weight = 0;
        }
    }
    // Several clips blend by their weights, normalised.
    std::vector<std::pair<Handle<Entity>, bool>> actives;
    for (const Blend& b : blend_) {
        // Dividing by the total weight gives 6 for a value of 4 at weight 1 and 10 at weight 0.5
        // (9 / 1.5). A lone clip therefore shows its full pose even early in a fade-in.
        if (b.property == ClipProperty::Active) actives.emplace_back(b.target, b.active);
        else if (b.weight > 0) ApplyClipProperty(*b.target, b.property, b.sum / b.weight);
    }
    // Applied last because switching an entity can lead to OnActiveChanged, which changes states_
    // through Play or Stop; by now neither states_ nor blend_ is being walked.
    ApplyActiveChannels(actives);
}

void Animation::OnActiveChanged(bool active) {
    if (active) {
        world().GetSystem<AnimationSystem>().Add(*this);
        if (playAutomatically && enabled && !clip.empty()) Play(clip);
    } else {
        // FindSystem rather than GetSystem, which would create the system merely to leave it.
        if (AnimationSystem* system = world().FindSystem<AnimationSystem>()) system->Remove(*this);
        Stop();
    }
}

void Animation::OnDetached() {
    if (AnimationSystem* system = world().FindSystem<AnimationSystem>()) system->Remove(*this);
}

}  // namespace vx
