/*
 * Runs a shop screen whose lasting state sits in stored preferences and GunCatalogue, with the
 * widgets refreshed from there. OnStart restores the row, stores a scroll index from the owned
 * slots, then refreshes the slots and places the row; the index has to be stored before
 * scrollHandle reads it. A tap on guns 1 to 4 or 6 to 8 goes through GunSelect, which either buys
 * or equips. Gun indices and shop slots are separate numberings, so code must convert with
 * SlotOfGun or GunOfSlot before crossing between them.
 */
#include "game/weapons/GunSelection.h"

#include <cmath>
#include <string>

#include "engine/Entity.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "game/core/PrefKeys.h"
#include "game/core/SceneFx.h"
#include "game/menus/ButtonCanvasEvents.h"
#include "game/menus/MainMenu.h"
#include "game/weapons/GunCatalogue.h"

namespace vx::game {

Handle<GunSelection> GunSelection::_instance;
int GunSelection::selectedGun = 0;

VX_DESCRIBE(GunSelection) {
    t.VX_FIELD(content).VX_FIELD(totalMoneyTxt).VX_FIELD(euipBtnAnimation).VX_FIELD(nextBtnAnimation).VX_FIELD(gunIndex);
    t.VX_FIELD(gun1).VX_FIELD(gun2).VX_FIELD(gun3).VX_FIELD(gun4).VX_FIELD(gun5).VX_FIELD(gun6).VX_FIELD(gun7).VX_FIELD(gun8);
    t.VX_FIELD(buybtn1).VX_FIELD(buybtn2).VX_FIELD(buybtn3).VX_FIELD(buybtn4);
    t.VX_FIELD(buybtn5).VX_FIELD(buybtn6).VX_FIELD(buybtn7).VX_FIELD(buybtn8);
    t.VX_FIELD(Cost1).VX_FIELD(cost2).VX_FIELD(cost3).VX_FIELD(cost4);
    t.VX_FIELD(cost5).VX_FIELD(cost6).VX_FIELD(cost7).VX_FIELD(cost8);
    t.VX_FIELD(allCosts).VX_STATIC(_instance).VX_STATIC(selectedGun);
    t.VX_OP(Gun0Selection).VX_OP(Gun1Selection).VX_OP(Gun2Selection).VX_OP(Gun3Selection).VX_OP(Gun4Selection);
    t.VX_OP(Gun6Selection).VX_OP(Gun7Selection).VX_OP(Gun8Selection);
    t.VX_OP(OnLoadGame).VX_OP(checkzy).VX_OP(scrollHandle).VX_OP(ShowCoins);
}

namespace {
constexpr int kSlots = 8;
constexpr int kNoGunYet = 10;  // "currentGunSelected" until the first gun is equipped
constexpr float kRowY = -9.53f;
// Row x for "gunindex" 1 .. 7.
constexpr std::array<float, 7> kRowX = {910, 532, 156, -209, -574, -946, -1130};
}  // namespace

std::optional<int> GunSelection::SlotOfGun(int gun) {
    // The equippable test comes first, so the Stats result is dereferenced only for a gun that
    // passed it.
    if (!GunCatalogue::IsEquippable(gun)) return std::nullopt;
    return GunCatalogue::Stats(gun)->shopSlot;
}

// Inverse of SlotOfGun by linear search; -1 means that no equippable gun sits in the slot.
int GunSelection::GunOfSlot(int slot) {
    for (int gun = 0; gun < GunCatalogue::kGunCount; ++gun)
        if (SlotOfGun(gun) == slot) return gun;
    return -1;
}

std::optional<float> GunSelection::RowX(int gunindex) {
    // Index 1 gives the first entry, 910, and 7 the last, -1130. Values such as 0 or 8 give none,
    // and scrollHandle then leaves the row alone.
    if (gunindex < 1 || gunindex > static_cast<int>(kRowX.size())) return std::nullopt;
    return kRowX[static_cast<size_t>(gunindex - 1)];
}

void GunSelection::OnStart() {
    _instance = this;
    GunCatalogue::SetUnlocked(0, true);
    ShowCoins();
    const float position = Pref::CurrentPosition.Get();
    // A NaN or infinite x is kept out of the transform, from which OnFrame would store it again.
    // Zero leaves the row where the scene put it. The restored x lasts only if the scroll index is
    // outside 1 to 7, because scrollHandle overrides it at the end of OnStart.
    if (!std::isfinite(position)) {
        Log::Error("GunSelection: stored CurrentPosition is not a number; the row stays where it is");
    } else if (position != 0) {
        if (Entity* row = ref_(*this, content, "content")) {
            Vec3 p = row->transform().localPosition();
            p.x = position;
            row->transform().SetLocalPosition(p);
        }
    }
    MainMenu::currentSceneLoaded = "GunSelection";
    // While the flag is 0, each start resets the stored selection and shows the equip hint.
    // Gun0Selection sets the flag to 1, which ends this.
    if (Pref::showTutorial.Get() == 0) {
        GunCatalogue::StoreSelection(kNoGunYet);
        Log::Info("show tutorial now");
        if (Entity* hint = ref_(*this, euipBtnAnimation, "euipBtnAnimation")) hint->SetActive(true);
    }
    // Stops at the first locked slot. With slots 2 and 3 owned and 4 locked the index ends at 2,
    // even if slot 5 is owned. With slot 2 locked nothing is stored and the earlier index stands.
    for (int slot = 2; slot <= kSlots && GunCatalogue::IsUnlocked(GunOfSlot(slot)); ++slot)
        GunCatalogue::StoreShopScrollIndex(slot - 1);
    checkzy();
    scrollHandle();
}

void GunSelection::OnFrame() {
    if (Entity* row = content.get()) Pref::CurrentPosition.Set(row->transform().localPosition().x);
}

void GunSelection::checkzy() {
    for (int slot = 2; slot <= kSlots; ++slot)
        if (GunCatalogue::IsUnlocked(GunOfSlot(slot))) ShowOwned(slot);
}

void GunSelection::scrollHandle() {
    const std::optional<float> x = RowX(GunCatalogue::ShopScrollIndex());
    if (!x) return;
    const Vec3 at(*x, kRowY, 0);
    if (Entity* row = ref_(*this, content, "content")) row->transform().SetLocalPosition(at);
    Log::Info("here");
}

// Takes its own path instead of GunSelect: no price is looked up, the gun is unlocked outright and
// the level starts at once rather than after a delay.
void GunSelection::Gun0Selection() {
    if (Pref::showTutorial.Get() == 0) {
        if (Entity* hint = euipBtnAnimation.get()) hint->SetActive(false);
        if (Entity* hint = nextBtnAnimation.get()) hint->SetActive(true);
        Pref::showTutorial.Set(1);
    }
    selectedGun = 0;
    gunIndex = 0;
    GunCatalogue::StoreSelection(0);
    GunCatalogue::SetUnlocked(0, true);
    OnLoadGame();
}

void GunSelection::GunSelect(int gun) {
    // The slot is dereferenced untested, so the gun must be an equippable one.
    const int slot = *SlotOfGun(gun);
    gunIndex = gun;
    // Prices are indexed by gun, not by slot, so reaching gun 8 takes nine entries, including one
    // for gun 5. A missing price is reported but stops only a locked gun; an owned one needs no
    // price and is still equipped.
    if (gun >= static_cast<int>(allCosts.size())) {
        ref_.Report(*this, "allCosts", "has no price for gun " + std::to_string(gun));
        if (!GunCatalogue::IsUnlocked(gun)) return;
    }
    if (!GunCatalogue::IsUnlocked(gun)) {
        const int price = allCosts[static_cast<size_t>(gun)];
        // A total equal to the price is enough: 500 coins buy a gun costing 500 and leave 0.
        // Buying selects the gun but returns before the level is scheduled, so starting it takes
        // another tap.
        if (Pref::totalMoney.Get() >= price) Buy(gun, slot, price);
        return;
    }
    selectedGun = gun;
    GunCatalogue::StoreSelection(gun);
    // The method is passed by name, so renaming OnLoadGame means changing this string too.
    Schedule("OnLoadGame", 1.0f);
}

// Relies on GunSelect having checked the money. ShowCoins must follow the deduction, since it
// reads the stored total. Slot 4 stores scroll index 3, for which RowX gives 156.
void GunSelection::Buy(int gun, int slot, int price) {
    GunCatalogue::SetUnlocked(gun, true);
    GunCatalogue::StoreShopScrollIndex(slot - 1);
    ShowOwned(slot);
    selectedGun = gun;
    GunCatalogue::StoreSelection(gun);
    Pref::totalMoney.Set(Pref::totalMoney.Get() - price);
    ShowCoins();
}

void GunSelection::ShowOwned(int slot) {
    if (Entity* select = SelectButton(slot)) {
        if (auto* button = select->GetComponent<Button>()) button->interactable = true;
    }
    if (Entity* buy = BuyButton(slot)) buy->SetActive(false);
    if (Entity* cost = CostLabel(slot)) cost->SetActive(false);
}

void GunSelection::OnLoadGame() { ButtonCanvasEvents::StartChosenLevel(); }

void GunSelection::ShowCoins() {
    if (Entity* text = ref_(*this, totalMoneyTxt, "totalMoneyTxt")) fx::SetText(text, std::to_string(Pref::totalMoney.Get()));
}

// The slot must be 1 to 8, as it is turned into an array index without a check. The array holds
// pointers to the handles and is listed in slot order, which has to be kept; BuyButton and
// CostLabel work the same way.
Entity* GunSelection::SelectButton(int slot) const {
    const std::array<const Handle<Entity>*, kSlots> buttons = {&gun1, &gun2, &gun3, &gun4, &gun5, &gun6, &gun7, &gun8};
    return buttons[static_cast<size_t>(slot - 1)]->get();
}

Entity* GunSelection::BuyButton(int slot) const {
    const std::array<const Handle<Entity>*, kSlots> buttons = {&buybtn1, &buybtn2, &buybtn3, &buybtn4,
                                                               &buybtn5, &buybtn6, &buybtn7, &buybtn8};
    return buttons[static_cast<size_t>(slot - 1)]->get();
}

Entity* GunSelection::CostLabel(int slot) const {
    const std::array<const Handle<Entity>*, kSlots> labels = {&Cost1, &cost2, &cost3, &cost4, &cost5, &cost6, &cost7, &cost8};
    return labels[static_cast<size_t>(slot - 1)]->get();
}

}  // namespace vx::game
