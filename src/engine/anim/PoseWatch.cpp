#include "engine/anim/PoseWatch.h"

#include "engine/Entity.h"

namespace vx {

namespace {
uint64_t poses = 0;  // marks handed out, so that no two poses share one
}  // namespace

PoseWatch::~PoseWatch() {
    // The bones are not touched here: as a component ends, its figure's transforms may be gone
    // already. One still holding the word sets a bit in it now and then, which is harmless.
    Transform::FreePoseWord(word_);
}

unsigned PoseWatch::Claim(Transform& t, const Handle<Entity>& bone) {
    if (word_ != 0 && t.poseWord() == word_) return t.poseBit();
    if (t.poseWord() != 0) return kAlways;
    if (word_ == 0) word_ = Transform::NewPoseWord();
    const unsigned bit = next_ < kShared ? next_++ : kShared;
    t.SetPoseWord(word_, static_cast<uint8_t>(bit));
    claimed_.push_back(bone);
    return bit;
}

uint64_t PoseWatch::Settle() {
    if (word_) Transform::PoseWord(word_) = 0;
    settled_ = ++poses;
    return settled_;
}

void PoseWatch::Release() {
    for (const Handle<Entity>& h : claimed_)
        if (Entity* e = h.get(); e && e->transform().poseWord() == word_) e->transform().SetPoseWord(0, 0);
    claimed_.clear();
    next_ = 0;
    settled_ = 0;
}

}  // namespace vx
