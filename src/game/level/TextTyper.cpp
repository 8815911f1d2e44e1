/*
 * Types a text component's own text back into it piece by piece, in a coroutine started on each
 * enable. TypeText takes the full text into message, blanks the display and appends one UTF-8
 * sequence per pass. For the two intro entities it then schedules contbtn, which reveals the
 * continue button.
 */
#include "game/level/TextTyper.h"

#include "game/core/PrefKeys.h"
#include "game/core/SceneFx.h"

namespace vx::game {

VX_DESCRIBE(TextTyper) {
    t.VX_FIELD(typingSnd)
        .VX_FIELD(letterPause)
        .VX_FIELD(message)
        .VX_FIELD(textComp)
        .VX_FIELD(ContinueGameBtn)
        .VX_ROUTINE(TypeText)
        .VX_OP(contbtn);
}

size_t Utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;  // a stray continuation byte goes on its own
}

Entity* TextTyper::Target() { return textComp ? textComp.get() : entity(); }

void TextTyper::OnEnable() { StartRoutine("TypeText"); }

Routine TextTyper::TypeText() {
    message = fx::Text(Target());
    fx::SetText(Target(), "");
    const bool endsIntro = entity()->name == "introText" || entity()->name == "introText2";
    // Letter by letter, a letter being a whole UTF-8 sequence so no half character shows.
    for (size_t i = 0; i < message.size();) {
        // The min keeps a sequence cut off at the end from counting past the text: a lead byte
        // that promises 3 bytes with 2 left gives n = 2.
        const size_t n = std::min(Utf8SequenceLength(static_cast<unsigned char>(message[i])), message.size() - i);
        fx::SetText(Target(), fx::Text(Target()) + message.substr(i, n));
        i += n;
        co_await NextFrame();
        co_await WaitSeconds(letterPause);
        if (!typingSnd.empty() && Pref::soundKey.Get() == 0) fx::PlayOneShot(entity(), typingSnd.name);
        // Sizes are compared in bytes, so this holds only once the last piece is appended.
        if (endsIntro && fx::Text(Target()).size() >= message.size()) Schedule("contbtn", 1.2f);
    }
}

void TextTyper::contbtn() {
    if (Entity* button = ref_(*this, ContinueGameBtn, "ContinueGameBtn")) button->SetActive(true);
}

}  // namespace vx::game
