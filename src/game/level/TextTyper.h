#pragma once
#include <string>

#include "engine/Behaviour.h"
#include "engine/audio/AudioClip.h"
#include "game/core/Refs.h"

namespace vx::game {

// Types the text of a text component letter by letter when enabled.
class TextTyper : public Behaviour {
    VX_COMPONENT(TextTyper, Behaviour)
public:
    AudioClip typingSnd;  // played per letter; empty: none
    float letterPause = 0.2f;
    std::string message;
    Handle<Entity> textComp;  // the entity whose text is typed; empty: this one
    Handle<Entity> ContinueGameBtn;

    void OnEnable() override;
    Routine TypeText();
    void contbtn();

private:
    Entity* Target();
    RefCheck ref_;
};

// Length in bytes of the UTF-8 sequence that starts with `lead`.
size_t Utf8SequenceLength(unsigned char lead);

}  // namespace vx::game
