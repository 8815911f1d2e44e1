/*
 * Sells a full set of energies for coins, asks for a rewarded video as the other way to gain
 * energy, and shows a different panel when nothing is missing. Coins and energies live in Pref
 * keys, so the popup holds no balance of its own. After a change it pushes the stored numbers to
 * the scene's energy display and, for the cash path, to the coin text of the screen behind it.
 */
#include "game/menus/RefillEnergyPopUp.h"

#include <array>

#include "engine/Log.h"
#include "engine/Reflection.h"
#include "engine/World.h"
#include "game/core/PrefKeys.h"
#include "game/core/SceneFlow.h"
#include "game/core/SceneFx.h"
#include "game/menus/TotalEnergy.h"
#include "game/services/PluginManagerCalls.h"

namespace vx::game {

Handle<RefillEnergyPopUp> RefillEnergyPopUp::_instance;

VX_DESCRIBE(RefillEnergyPopUp) {
    t.VX_FIELD(BuyEnergyStuff)
        .VX_FIELD(EnergyFilledStuff)
        .VX_STATIC(_instance)
        .VX_OP(ClosePopUp)
        .VX_OP(WatchVideoToFillEnergy)
        .VX_OP(fillingenergyz)
        .VX_OP(RefillWithCash);
}

namespace {
// The coin text of each screen that shows the popup: its controller's type and text field.
struct CoinText {
    const char* scene;
    const char* type;
    const char* field;
};
constexpr std::array<CoinText, 3> kCoinTexts = {{{"GunSelection", "GunSelection", "totalMoneyTxt"},
                                                 {"LevelSelection", "LevelSelection", "totalCoinsTxt"},
                                                 {"LevelCompleted", "LevelComplete", "totalMoneyTxt"}}};

void RefreshCoinText() {
    World* w = World::Current();
    const std::string scene = SceneFlow::ActiveSceneName();
    for (const CoinText& c : kCoinTexts) {
        if (scene != c.scene) continue;
        // The screen is reached by type and field name through reflection, so this code needs none
        // of the three screens' headers. A renamed type or field is not caught by the compiler;
        // the text then stays as it was.
        const TypeInfo* type = Types::Find(c.type);
        const FieldInfo* field = type ? type->FindField(c.field) : nullptr;
        Component* screen = type && w ? w->FindComponentOfType(*type) : nullptr;
        if (!field || !screen) return;
        // The reference is read in its serialized form; only a string is used, as the path of the
        // text entity.
        const Json path = field->get(screen, GlobalWriteContext());
        if (path.is_string()) fx::SetText(w->FindPath(path.get<std::string>()), std::to_string(Pref::totalMoney.Get()));
        return;
    }
}
}  // namespace

void RefillEnergyPopUp::OnEnable() { ShowOffer(); }

void RefillEnergyPopUp::OnStart() {
    // The instance is published before hiding, so the inactive popup can still be reached through
    // it.
    _instance = this;
    entity()->SetActive(false);
}

void RefillEnergyPopUp::ShowOffer() {
    // With kFull at 10, a count of 9 still gets the offer and 10 gets the filled panel.
    const bool full = Pref::NoOfEnergies.Get() > TotalEnergy::kFull - 1;
    if (Entity* e = ref_(*this, EnergyFilledStuff, "EnergyFilledStuff")) e->SetActive(full);
    if (Entity* e = ref_(*this, BuyEnergyStuff, "BuyEnergyStuff")) e->SetActive(!full);
}

void RefillEnergyPopUp::ClosePopUp() { entity()->SetActive(false); }

void RefillEnergyPopUp::WatchVideoToFillEnergy() {
    PluginManagerCalls::ShowRewardedVideoAd(WatchToResume);
    Log::Info("watch video");
}

void RefillEnergyPopUp::fillingenergyz() {
    // Nothing caps the count here; AssignHealth, reached through RefreshDisplay, cuts 11 back to
    // 10 when the scene has a display.
    Pref::NoOfEnergies.Set(Pref::NoOfEnergies.Get() + 1);
    TotalEnergy::RefreshDisplay();
}

void RefillEnergyPopUp::RefillWithCash(Entity* go) {
    // Both tests come before the first write, so a refused press costs nothing. 999 coins are
    // refused; 1000 coins with 3 energies become 0 coins and 10 energies.
    if (Pref::totalMoney.Get() < kRefillPrice || Pref::NoOfEnergies.Get() > TotalEnergy::kFull - 1) return;
    Pref::totalMoney.Set(Pref::totalMoney.Get() - kRefillPrice);
    Pref::NoOfEnergies.Set(TotalEnergy::kFull);
    RefreshCoinText();
    Log::Info("refill with cash");
    Entity* label = go && !go->children().empty() ? go->children().front().get() : nullptr;
    fx::SetText(label, "EnergyFull");
    TotalEnergy::RefreshDisplay();
    ClosePopUp();
}

}  // namespace vx::game
