#pragma once
// A clip: key frames per channel on named descendants of the animated entity, read from
// data/clips/<name>.json (format in docs/data-format/animation.md).
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Value.h"

namespace vx {

class Entity;
class PoseWatch;
class Transform;

enum class ClipProperty { LocalPosition, LocalEulerAngles, LocalScale, Active };
enum class WrapMode { Once, Loop, PingPong, ClampForever };

struct ClipKey {
    float t = 0;
    Vec3 value{0};       // the vector properties
    bool active = true;  // the active channel
};

struct ClipChannel {
    std::string path;  // below the animated entity; "" is the entity itself
    ClipProperty property = ClipProperty::LocalPosition;
    std::vector<ClipKey> keys;  // sorted by time, at least one

    // Linear between keys, held before the first and after the last.
    Vec3 SampleVector(float t) const;
    // The same, starting the key search at `cursor` (a key index kept by the caller from the last
    // sample, which it updates): a clip played forward finds its keys in one or two steps.
    Vec3 SampleVector(float t, size_t& cursor) const;
    // The last key at or before t (the first key before it).
    bool SampleActive(float t) const;
};

struct AnimationClip {
    std::string name;
    float length = 1;
    WrapMode wrapMode = WrapMode::Once;
    std::vector<ClipChannel> channels;

    // Local clip time for `time` seconds since the clip started, by the wrap mode.
    float WrapTime(double time) const;

    static std::shared_ptr<AnimationClip> FromJson(const Json& j, const std::string& name, const std::string& source,
                                                   std::vector<std::string>& errors);
};

// Strict check of a clip file: every error, empty when the file is good.
std::vector<std::string> ValidateClipFile(const std::string& path);

// A clip's channels resolved against one animated entity; the targets are looked up once.
class ClipBinding {
public:
    void Bind(std::shared_ptr<const AnimationClip> clip) {
        clip_ = std::move(clip);
        resolved_ = false;
    }
    const AnimationClip* clip() const { return clip_.get(); }
    // Targets per channel (empty handle where the path names nothing).
    const std::vector<Handle<Entity>>& Targets(Entity& root);
    // Sets every channel's property at clip time `t`. With the figure's watch (the same one each
    // time), a bone that nothing but this binding wrote since its last pose is not read: its held
    // channels are passed over and its moving ones compared with what they last left.
    void Apply(Entity& root, float t, PoseWatch* watch = nullptr);

private:
    // What a vector channel does each frame. A held channel (every key the same value) only puts
    // its value back when the bone lost it; a moving one samples its keys. A held turn is written
    // once (FirstHeldTurn) before it is compared with what the bone holds.
    enum class Kind : unsigned char { HeldTurn, FirstHeldTurn, HeldPosition, HeldScale, Position, Scale, Turn };
    // One vector channel with a target, with what it last wrote, so that a value the target
    // already holds is not written again (a write marks the bone's tree changed and turns Euler
    // angles into a rotation). One cache line, laid out for the frame's walk: the keys are read
    // in place.
    struct alignas(64) Slot {
        Transform* transform = nullptr;  // the target's, while it lives
        const ClipKey* keys = nullptr;
        uint32_t count = 0;
        uint32_t cursor = 0;
        Kind kind = Kind::Position;
        // Euler angles: the axes not +0 in some key (x 1, y 2, z 4); the others turn by nothing.
        unsigned char turning = 7;
        unsigned char bit = 63;  // the bone's bit in the watch (PoseWatch::kAlways: always read)
        bool valid = false;      // value and rotation hold what the bone held after the last pose
        Vec3 value{0};           // a held channel's value; what a moving one last left
        Quat rotation{1, 0, 0, 0};
        Handle<Entity> target;
    };
    struct Active {
        Handle<Entity> target;
        const ClipChannel* channel = nullptr;
        bool still = false;
    };
    // Takes the transforms again of the slots whose bones' bits are set in `bones`: the others
    // are known to live.
    void TakePointers(uint64_t bones);
    void Claim(PoseWatch& watch);
    // Turns the bone to `angles` and remembers what it then holds.
    [[gnu::always_inline]] static void Turn(Transform& transform, Slot& slot, const Vec3& angles);

    std::shared_ptr<const AnimationClip> clip_;
    std::vector<Handle<Entity>> targets_;
    std::vector<Slot> slots_;      // vector properties in clip order
    // Per slot, the bit whose being set brings the pose to it: kAlways for a moving channel.
    std::vector<unsigned char> visit_;
    std::vector<Active> actives_;  // active flags in clip order, set after the vector properties
    uint64_t pointersAt_ = 0;      // ObjectsDestroyed() when the transforms were taken
    uint64_t mark_ = 0;            // the watch's mark of this binding's last pose
    // No two channels write the same value of one bone (else one's memory of the bone is wrong
    // once the other wrote it): only then is the watch trusted.
    bool watchable_ = false;
    bool resolved_ = false;
};

// The rotation of Euler angles, as Math::Euler gives it, where the axes outside `turning` (x 1,
// y 2, z 4) are +0: those turns are the identity and need no sine.
Quat EulerTurning(const Vec3& degrees, unsigned turning);

// Writes one vector property of one entity.
void ApplyClipProperty(Entity& target, ClipProperty property, const Vec3& value);
// Sets active flags after the vector properties. The caller passes its own list and touches
// nothing of its own afterwards: activation runs game code.
void ApplyActiveChannels(std::span<const std::pair<Handle<Entity>, bool>> actives);

}  // namespace vx
