#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Entity.h"
#include "engine/Log.h"
#include "engine/ObjectsDestroyed.h"
#include "engine/anim/DataCheck.h"
#include "engine/anim/PoseWatch.h"
#include "engine/json/JsonText.h"

namespace vx {
namespace {

using anim::DataCheck;

bool ParseProperty(const std::string& s, ClipProperty& out) {
    if (s == "localPosition") out = ClipProperty::LocalPosition;
    else if (s == "localEulerAngles") out = ClipProperty::LocalEulerAngles;
    else if (s == "localScale") out = ClipProperty::LocalScale;
    else if (s == "active") out = ClipProperty::Active;
    else return false;
    return true;
}

bool ParseWrap(const std::string& s, WrapMode& out) {
    if (s == "once") out = WrapMode::Once;
    else if (s == "loop") out = WrapMode::Loop;
    else if (s == "pingPong") out = WrapMode::PingPong;
    else if (s == "clampForever") out = WrapMode::ClampForever;
    else return false;
    return true;
}

// Index of the last key at or before t.
[[gnu::noinline]] size_t KeyAt(const ClipKey* keys, size_t count, float t) {
    const ClipKey* it = std::upper_bound(keys, keys + count, t, [](float v, const ClipKey& k) { return v < k.t; });
    return it == keys ? 0 : static_cast<size_t>(it - keys) - 1;
}

// Linear between keys, held before the first and after the last; the key search starts at
// `cursor`, which is left on the key found.
[[gnu::always_inline]] inline Vec3 SampleKeys(const ClipKey* keys, size_t count, float t, size_t& cursor) {
    // Written so that a NaN time takes the first key rather than a search past the end.
    if (!(t > keys[0].t)) return keys[0].value;
    if (t >= keys[count - 1].t) return keys[count - 1].value;
    // The key KeyAt finds is the one whose successor lies past t; try the last one and the next.
    auto fits = [&](size_t i) { return i + 1 < count && keys[i].t <= t && t < keys[i + 1].t; };
    size_t i = cursor;
    if (!fits(i) && !fits(++i)) i = KeyAt(keys, count, t);
    cursor = i;
    const ClipKey& a = keys[i];
    const ClipKey& b = keys[i + 1];
    const float span = b.t - a.t;
    return span > 0 ? a.value + (b.value - a.value) * ((t - a.t) / span) : b.value;
}

bool ReadKey(const Json& kj, ClipProperty property, float length, ClipKey& key, DataCheck& check,
             const std::string& where) {
    if (!kj.is_object()) {
        check.Error(where, detail::Expected("an object {\"t\": seconds, \"value\": ...}", kj));
        return false;
    }
    check.UnknownKeys(kj, {"t", "value"}, where);
    if (!check.Number(kj, "t", key.t, where, true, 0, false)) return false;
    if (key.t > length) {
        check.Error(where, "t: " + DataCheck::FormatNumber(key.t) + " is past the clip's length " +
                               DataCheck::FormatNumber(length));
        return false;
    }
    auto v = kj.find("value");
    if (v == kj.end()) {
        check.Error(where, "value: missing");
        return false;
    }
    if (property == ClipProperty::Active) {
        if (!v->is_boolean()) {
            check.Error(where, "value: " + detail::Expected("true or false", *v));
            return false;
        }
        key.active = v->get<bool>();
        return true;
    }
    float f[3];
    if (std::string e = detail::ReadFloats<3>(f, *v); !e.empty()) {
        check.Error(where, "value: " + e);
        return false;
    }
    key.value = Vec3(f[0], f[1], f[2]);
    return true;
}

void ReadChannel(const Json& cj, AnimationClip& clip, size_t index, DataCheck& check) {
    std::string where = "channel " + std::to_string(index);
    if (!cj.is_object()) {
        check.Error(where, detail::Expected("an object", cj));
        return;
    }
    ClipChannel ch;
    std::string property;
    const bool hasPath = check.String(cj, "path", ch.path, where, true);
    const bool hasProperty = check.String(cj, "property", property, where, true);
    if (!hasPath || !hasProperty) return;
    where += " (" + (ch.path.empty() ? std::string("<self>") : ch.path) + " " + property + ")";
    check.UnknownKeys(cj, {"path", "property", "keys"}, where);
    if (!ParseProperty(property, ch.property)) {
        check.Error(where, "property: '" + property + "' is none of localPosition, localEulerAngles, localScale, active");
        return;
    }
    if (!ch.path.empty() && (ch.path.front() == '/' || ch.path.back() == '/' || ch.path.find("//") != std::string::npos)) {
        check.Error(where, "path: names joined by single \"/\", no leading or trailing \"/\"");
        return;
    }
    for (const ClipChannel& other : clip.channels) {
        if (other.path == ch.path && other.property == ch.property) {
            check.Error(where, "the same path and property as an earlier channel");
            return;
        }
    }
    auto keys = cj.find("keys");
    if (keys == cj.end() || !keys->is_array() || keys->empty()) {
        check.Error(where, "keys: " + (keys == cj.end() ? std::string("missing") : detail::Expected("a non-empty array", *keys)));
        return;
    }
    for (size_t k = 0; k < keys->size(); ++k) {
        ClipKey key;
        if (!ReadKey((*keys)[k], ch.property, clip.length, key, check, where + ": key " + std::to_string(k))) continue;
        if (!ch.keys.empty() && key.t < ch.keys.back().t)
            check.Error(where + ": key " + std::to_string(k), "t: keys must be in time order");
        ch.keys.push_back(key);
    }
    if (ch.keys.empty()) return;
    std::stable_sort(ch.keys.begin(), ch.keys.end(), [](const ClipKey& a, const ClipKey& b) { return a.t < b.t; });
    clip.channels.push_back(std::move(ch));
}

}  // namespace

Vec3 ClipChannel::SampleVector(float t) const {
    size_t cursor = 0;
    return SampleVector(t, cursor);
}

Vec3 ClipChannel::SampleVector(float t, size_t& cursor) const {
    return SampleKeys(keys.data(), keys.size(), t, cursor);
}

bool ClipChannel::SampleActive(float t) const {
    if (!(t > keys.front().t)) return keys.front().active;
    return keys[KeyAt(keys.data(), keys.size(), t)].active;
}

float AnimationClip::WrapTime(double time) const {
    if (!(length > 0) || !(time > 0)) return 0;  // NaN too
    if (!std::isfinite(time)) return wrapMode == WrapMode::Once || wrapMode == WrapMode::ClampForever ? length : 0;
    switch (wrapMode) {
        case WrapMode::Once:
        case WrapMode::ClampForever: return static_cast<float>(std::min<double>(time, length));
        case WrapMode::Loop: return static_cast<float>(std::fmod(time, static_cast<double>(length)));
        case WrapMode::PingPong: {
            const double p = std::fmod(time, 2.0 * length);
            return static_cast<float>(p <= length ? p : 2.0 * length - p);
        }
    }
    return 0;
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const Json& j, const std::string& name,
                                                       const std::string& source, std::vector<std::string>& errors) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    DataCheck check(source, errors);
    if (!j.is_object()) {
        check.Error("", detail::Expected("an object", j));
        return clip;
    }
    check.UnknownKeys(j, {"length", "wrapMode", "channels"}, "");
    check.Number(j, "length", clip->length, "", true, 0, false);
    std::string wrap;
    if (check.String(j, "wrapMode", wrap, "", false) && !ParseWrap(wrap, clip->wrapMode))
        check.Error("wrapMode", "'" + wrap + "' is none of once, loop, pingPong, clampForever");
    auto channels = j.find("channels");
    if (channels == j.end() || !channels->is_array()) {
        check.Error("channels", channels == j.end() ? "missing" : detail::Expected("an array", *channels));
        return clip;
    }
    for (size_t i = 0; i < channels->size(); ++i) ReadChannel((*channels)[i], *clip, i, check);
    return clip;
}

std::vector<std::string> ValidateClipFile(const std::string& path) {
    Json j;
    if (std::string e = JsonText::ParseFile(path, j); !e.empty()) return {e};
    std::vector<std::string> errors;
    AnimationClip::FromJson(j, path, path, errors);
    return errors;
}

namespace {
// Bit for bit: a value is written again unless the target holds exactly what it would get.
template <class T>
bool Same(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool PositiveZero(float v) { return Same(v, 0.0f); }

// Sampling between two bit-equal keys a gives a + (a - a) × f, which is a again unless a is -0
// (it comes out +0) or not finite; then the channel is sampled as any other.
bool HoldsStill(const ClipChannel& ch) {
    const ClipKey& first = ch.keys.front();
    if (ch.property == ClipProperty::Active)
        return std::all_of(ch.keys.begin(), ch.keys.end(), [&](const ClipKey& k) { return k.active == first.active; });
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(first.value[i]) || Same(first.value[i], -0.0f)) return false;
    return std::all_of(ch.keys.begin(), ch.keys.end(), [&](const ClipKey& k) { return Same(k.value, first.value); });
}

// An axis +0 in every key stays +0 between keys too ((+0 - +0) × f + +0).
unsigned char Turning(const ClipChannel& ch) {
    unsigned char turning = 0;
    for (const ClipKey& k : ch.keys)
        for (int i = 0; i < 3; ++i)
            if (!PositiveZero(k.value[i])) turning |= static_cast<unsigned char>(1u << i);
    return turning;
}
}  // namespace

namespace {
// Math::Euler's product with its unturned factors as the identity, which is what the angle +0
// gives them (cos 0 = 1, sin 0 = +0): the same value bit for bit, with fewer sines.
[[gnu::noinline]] Quat TurningProduct(const Vec3& d, unsigned turning) {
    const Quat y = turning & 2u ? glm::angleAxis(d.y * Math::kDeg2Rad, Math::kUp) : Math::kIdentity;
    const Quat x = turning & 1u ? glm::angleAxis(d.x * Math::kDeg2Rad, Math::kRight) : Math::kIdentity;
    const Quat z = turning & 4u ? glm::angleAxis(d.z * Math::kDeg2Rad, Math::kForward) : Math::kIdentity;
    return y * x * z;
}

// About one axis the identities' products leave (cos, sin on that axis, +0 on the others), a
// sine of -0 made +0 (the cosine of a finite half angle is never 0).
inline Quat Turned(const Vec3& d, unsigned turning) {
    const int axis = turning == 1u ? 0 : turning == 2u ? 1 : turning == 4u ? 2 : -1;
    if (axis >= 0) {
        const float half = d[axis] * Math::kDeg2Rad * 0.5f;
        if (std::isfinite(half)) {
            float s = std::sin(half);
            const float c = std::cos(half);
            if (s == 0) s = 0;
            return axis == 0 ? Quat(c, s, 0, 0) : axis == 1 ? Quat(c, 0, s, 0) : Quat(c, 0, 0, s);
        }
    }
    return TurningProduct(d, turning);
}
}  // namespace

Quat EulerTurning(const Vec3& d, unsigned turning) { return Turned(d, turning); }

namespace {
// Which of a bone's values a channel writes: its position, its rotation or its scale.
int ValueOf(ClipProperty p) { return p == ClipProperty::LocalPosition ? 0 : p == ClipProperty::LocalScale ? 2 : 1; }
}  // namespace

const std::vector<Handle<Entity>>& ClipBinding::Targets(Entity& root) {
    if (resolved_ || !clip_) return targets_;
    resolved_ = true;
    targets_.clear();
    slots_.clear();
    visit_.clear();
    actives_.clear();
    mark_ = 0;
    std::vector<std::pair<Entity*, int>> written;  // (bone, value) of each slot
    watchable_ = true;
    for (const ClipChannel& ch : clip_->channels) {
        Entity* target = ch.path.empty() ? &root : root.FindDescendantPath(ch.path);
        if (!target)
            Log::Error("clip '{}' on '{}': no entity at '{}'; that channel does nothing", clip_->name, root.Path(), ch.path);
        targets_.emplace_back(target);
        if (!target) continue;
        const bool still = HoldsStill(ch);
        if (ch.property == ClipProperty::Active) {
            actives_.push_back({target, &ch, still});
            continue;
        }
        const std::pair<Entity*, int> value{target, ValueOf(ch.property)};
        if (std::find(written.begin(), written.end(), value) != written.end()) watchable_ = false;
        written.push_back(value);
        Slot& slot = slots_.emplace_back();
        slot.target = target;
        slot.keys = ch.keys.data();
        slot.count = static_cast<uint32_t>(ch.keys.size());
        slot.turning = Turning(ch);
        switch (ch.property) {
            case ClipProperty::LocalPosition: slot.kind = still ? Kind::HeldPosition : Kind::Position; break;
            case ClipProperty::LocalScale: slot.kind = still ? Kind::HeldScale : Kind::Scale; break;
            default: slot.kind = still ? Kind::FirstHeldTurn : Kind::Turn; break;
        }
        if (still) slot.value = ch.keys.front().value;
        visit_.push_back(PoseWatch::kAlways);
    }
    TakePointers(~uint64_t{0});
    return targets_;
}

void ClipBinding::TakePointers(uint64_t bones) {
    pointersAt_ = ObjectsDestroyed();
    for (Slot& slot : slots_) {
        if (!(bones >> slot.bit & 1)) continue;
        Entity* e = slot.target.get();
        slot.transform = e ? &e->transform() : nullptr;
    }
}

void ClipBinding::Claim(PoseWatch& watch) {
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& slot = slots_[i];
        if (!slot.transform) continue;
        slot.bit = static_cast<unsigned char>(watch.Claim(*slot.transform, slot.target));
        const bool held = slot.kind == Kind::HeldTurn || slot.kind == Kind::HeldPosition || slot.kind == Kind::HeldScale;
        visit_[i] = held ? slot.bit : PoseWatch::kAlways;
    }
}

void ApplyClipProperty(Entity& target, ClipProperty property, const Vec3& value) {
    switch (property) {
        case ClipProperty::LocalPosition: target.transform().SetLocalPosition(value); break;
        case ClipProperty::LocalEulerAngles: target.transform().SetLocalEulerAngles(value); break;
        case ClipProperty::LocalScale: target.transform().SetLocalScale(value); break;
        case ClipProperty::Active: break;  // set through ApplyActiveChannels
    }
}

inline void ClipBinding::Turn(Transform& transform, Slot& slot, const Vec3& angles) {
    transform.SetLocalRotation(Turned(angles, slot.turning));
    slot.valid = true;
    slot.value = angles;
    slot.rotation = transform.localRotation();
}

void ClipBinding::Apply(Entity& root, float t, PoseWatch* watch) {
    if (!clip_) return;
    if (!resolved_) Targets(root);
    if (!watchable_) watch = nullptr;
    // The bones that may hold something else than this binding's last pose left: with no watch,
    // or another pose since, every one.
    const uint64_t written = watch ? watch->WrittenSince(mark_) : ~uint64_t{0};
    // A bone's end sets its bit too: those with their bits clear are still there.
    if (ObjectsDestroyed() != pointersAt_) TakePointers(written);
    if (watch && written == ~uint64_t{0}) Claim(*watch);
    const size_t n = slots_.size();
    // The bones this pass reads or may write, fetched side by side rather than one after another.
    for (size_t i = 0; i < n; ++i) {
        if (!(written >> visit_[i] & 1)) continue;
        if (const Transform* tr = slots_[i].transform) {
            // What marking a change reads and writes near the start, and the local values.
            __builtin_prefetch(reinterpret_cast<const char*>(tr) + 32, 1);
            __builtin_prefetch(reinterpret_cast<const char*>(tr) + 96, 1);
            __builtin_prefetch(&tr->localRotation(), 1);
        }
    }
    for (size_t i = 0; i < n; ++i) {
        if (!(written >> visit_[i] & 1)) continue;
        Slot& slot = slots_[i];
        Transform* tr = slot.transform;
        if (!tr) continue;
        // Whether the bone must be read: else it holds what the slot remembers.
        const bool read = (written >> slot.bit & 1) || !slot.valid;
        switch (slot.kind) {
            case Kind::HeldTurn:
                if (Same(tr->localRotation(), slot.rotation)) continue;
                Turn(*tr, slot, slot.value);
                break;
            case Kind::HeldPosition:
                if (Same(tr->localPosition(), slot.value)) continue;
                tr->SetLocalPosition(slot.value);
                break;
            case Kind::HeldScale:
                if (Same(tr->localScale(), slot.value)) continue;
                tr->SetLocalScale(slot.value);
                break;
            case Kind::FirstHeldTurn:
                Turn(*tr, slot, slot.value);
                slot.kind = Kind::HeldTurn;
                visit_[i] = slot.bit;
                break;
            case Kind::Position:
            case Kind::Scale: {
                size_t cursor = slot.cursor;
                const Vec3 value = SampleKeys(slot.keys, slot.count, t, cursor);
                slot.cursor = static_cast<uint32_t>(cursor);
                const bool position = slot.kind == Kind::Position;
                const Vec3& held = read ? (position ? tr->localPosition() : tr->localScale()) : slot.value;
                const bool same = Same(held, value);
                slot.value = value;
                slot.valid = true;
                if (same) continue;
                if (position) tr->SetLocalPosition(value);
                else tr->SetLocalScale(value);
                break;
            }
            case Kind::Turn: {
                size_t cursor = slot.cursor;
                const Vec3 value = SampleKeys(slot.keys, slot.count, t, cursor);
                slot.cursor = static_cast<uint32_t>(cursor);
                // The same angles give the same rotation; the bone may have been turned since.
                if (slot.valid && Same(slot.value, value) && (!read || Same(tr->localRotation(), slot.rotation)))
                    continue;
                Turn(*tr, slot, value);
                break;
            }
        }
        // A write runs no game code, but the transform's watcher might end an object.
        if (ObjectsDestroyed() != pointersAt_) TakePointers(~uint64_t{0});
    }
    // Every bone now holds what this pass left; game code run by the active flags below, and any
    // other, is told in the watch from here on.
    if (watch) mark_ = watch->Settle();
    if (actives_.empty()) return;
    // Active flags go last, after every vector property; a figure has a few at most.
    constexpr size_t kInline = 8;
    std::pair<Handle<Entity>, bool> inlineList[kInline];
    std::vector<std::pair<Handle<Entity>, bool>> longList;
    const size_t actives = actives_.size();
    if (actives > kInline) longList.reserve(actives);
    size_t count = 0;
    for (const Active& a : actives_) {
        const bool active = a.still ? a.channel->keys.front().active : a.channel->SampleActive(t);
        if (actives > kInline) longList.emplace_back(a.target, active);
        else inlineList[count++] = {a.target, active};
    }
    if (actives > kInline) ApplyActiveChannels(longList);
    else ApplyActiveChannels({inlineList, count});
}

void ApplyActiveChannels(std::span<const std::pair<Handle<Entity>, bool>> actives) {
    // Last, and through handles: activation runs game code, which may remove entities.
    for (const auto& [handle, active] : actives)
        if (Entity* e = handle.get()) e->SetActive(active);
}

}  // namespace vx
