#pragma once
// What a figure's animator knows of its bones between two poses: which of them code other than
// the pose itself wrote. Each bone the watch claims sets its own bit of the watch's word on every
// local write and at its end (Transform::SetPoseWord), so a pose that finds no bit set knows every
// bone still holds what it left, without reading one.
#include <cstdint>
#include <vector>

#include "engine/Object.h"
#include "engine/Transform.h"

namespace vx {

class Entity;

class PoseWatch {
public:
    // Bones past the 62nd share a bit; a bone another watch claimed first is always read.
    static constexpr unsigned kShared = 62;
    static constexpr unsigned kAlways = 63;

    PoseWatch() = default;
    PoseWatch(const PoseWatch&) = delete;
    PoseWatch& operator=(const PoseWatch&) = delete;
    ~PoseWatch();

    // The bit of a bone (`t`, the transform of `bone`): its own once claimed, kAlways when another
    // watch has it.
    unsigned Claim(Transform& t, const Handle<Entity>& bone);
    // The bits of the bones written since the pose that left `mark` settled the watch, with
    // kAlways set; every bit when another pose settled it since, or none did.
    uint64_t WrittenSince(uint64_t mark) const {
        return mark != 0 && mark == settled_ ? (word_ ? Transform::PoseWord(word_) : 0) | uint64_t{1} << kAlways : ~uint64_t{0};
    }
    // Every claimed bone holds what the pose just done left; gives that pose's mark.
    uint64_t Settle();
    // Lets go of every bone (through their entities: some may be gone); the next pose reads all.
    void Release();

private:
    uint32_t word_ = 0;
    unsigned next_ = 0;     // bits handed out
    uint64_t settled_ = 0;  // the mark of the pose that last settled the watch
    std::vector<Handle<Entity>> claimed_;
};

}  // namespace vx
