/*
 * Keeps the slider step, the stored sensitivity and the marker in agreement. The plus and minus
 * handlers limit the step and hand it to SwitchSensitivity, which writes the prefs; OnStart
 * restores the stored step and goes the same way.
 */
#include "game/menus/Settingsingame.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "engine/Entity.h"
#include "engine/Log.h"
#include "game/core/PrefKeys.h"
#include "game/core/SceneFx.h"

namespace vx::game {

VX_DESCRIBE(Settingsingame) {
    t.VX_FIELD(totalMoneyTxt)
        .VX_FIELD(dot)
        .VX_FIELD(dotPos)
        .VX_FIELD(indx)
        .VX_OP(SensisitivityPlus)
        .VX_OP(SensisitivityMinus)
        .VX_OP(SwitchSensitivity);
}

namespace {
constexpr int kSteps = static_cast<int>(std::size(Settingsingame::kSensitivity));
}

void Settingsingame::OnStart() {
    if (Entity* text = ref_(*this, totalMoneyTxt, "totalMoneyTxt")) fx::SetText(text, std::to_string(Pref::totalMoney.Get()));
    // A stored sensitivity of 0 means that none was saved yet, so step 4 with the value 3 is used.
    indx = Pref::sensitivity.Get() == 0 ? kFirstVisitStep : Pref::playerIndx.Get();
    if (indx < 0 || indx >= kSteps) {
        Log::Error("Settingsingame: stored step {} is out of range; step {} shown", indx, kFirstVisitStep);
        indx = kFirstVisitStep;
    }
    SwitchSensitivity();
}

// The last step that has both a sensitivity and a marker position: 8 values and 6 positions give
// 5. An empty dotPos gives -1, which SwitchSensitivity ignores.
int Settingsingame::LastStep() const { return std::min(kSteps, static_cast<int>(dotPos.size())) - 1; }

void Settingsingame::SensisitivityPlus() {
    indx = std::min(indx + 1, LastStep());
    MoveMarker();
    SwitchSensitivity();
}

void Settingsingame::SensisitivityMinus() {
    // The lower limit is 1 because step 0 stands for no choice made.
    indx = std::max(indx - 1, 1);
    MoveMarker();
    SwitchSensitivity();
}

void Settingsingame::SwitchSensitivity() {
    if (indx < 0 || indx >= kSteps) return;
    Pref::sensitivity.Set(kSensitivity[indx]);
    if (indx > 0) Pref::playerIndx.Set(indx);
    MoveMarker();
}

void Settingsingame::MoveMarker() {
    if (indx < 0 || indx >= static_cast<int>(dotPos.size())) return;
    Entity* marker = ref_(*this, dot, "dot");
    if (!marker) return;
    Vec3 p = marker->transform().localPosition();
    p.x = dotPos[static_cast<size_t>(indx)];
    marker->transform().SetLocalPosition(p);
}

}  // namespace vx::game
