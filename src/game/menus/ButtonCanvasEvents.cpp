/*
 * Turns menu button presses into scene changes, service calls and sharing. Most navigation comes
 * in pairs: the pressed operation schedules a second one, which loads the scene after the delay.
 * Schedule names that second one by string, so a rename has to reach the string and the VX_OP
 * entry too. Levels and the tutorial go through the Loading screen, while menu screens load
 * directly.
 */
#include "game/menus/ButtonCanvasEvents.h"

#include "engine/Log.h"
#include "engine/platform/Application.h"
#include "game/core/GameSettings.h"
#include "game/core/PrefKeys.h"
#include "game/core/SceneFlow.h"
#include "game/menus/LevelSelection.h"
#include "game/menus/Loading.h"
#include "game/services/PluginManagerCalls.h"
#include "platform/Analytics.h"
#include "platform/ShareSheet.h"

namespace vx::game {

std::string ButtonCanvasEvents::subject = "Vexhold";
std::string ButtonCanvasEvents::body;

VX_DESCRIBE(ButtonCanvasEvents) {
    t.VX_STATIC(subject)
        .VX_STATIC(body)
        .VX_OP(LoadPlay)
        .VX_OP(LoadOnPlay)
        .VX_OP(LoadMenu)
        .VX_OP(OnLoadMenu)
        .VX_OP(LoadBack)
        .VX_OP(LoadOnBack)
        .VX_OP(AllBackButtons)
        .VX_OP(OnLoadLevelSelection)
        .VX_OP(LoadSettings)
        .VX_OP(LoadOnSettings)
        .VX_OP(LoadGame)
        .VX_OP(OnLoadGame)
        .VX_OP(MoreGames)
        .VX_OP(LeaderBoard)
        .VX_OP(Achievements)
        .VX_OP(ShareFb)
        .VX_OP(FeedBack)
        .VX_OP(FadeOutBg)
        .VX_OP(LoadEnergyBarInGunSelection)
        .VX_OP(LoadEnergyBarInLevelSelection);
}

namespace {
constexpr float kNavigationDelay = 0.3f;
constexpr float kLevelStartDelay = 0.5f;
}  // namespace

void ButtonCanvasEvents::LoadPlay() {
    PluginManagerCalls::SetReachedPage(std::string_view("MENU:Play"));
    Schedule("LoadOnPlay", kNavigationDelay);
}

// The pref is read after the delay, not at the press. While playedTutorial is 0, the player gets
// the tutorial instead of level selection.
void ButtonCanvasEvents::LoadOnPlay() {
    if (Pref::playedTutorial.Get() != 0) SceneFlow::Load("LevelSelection");
    else Loading::LoadThrough("TutorialHelp1");
}

void ButtonCanvasEvents::LoadMenu() { Schedule("OnLoadMenu", kNavigationDelay); }

void ButtonCanvasEvents::OnLoadMenu() {
    Log::Info("level loaded on play");
    SceneFlow::Load("Menu");
}

// Acts only in the Settings scene; AllBackButtons covers the two other scenes with a way back.
void ButtonCanvasEvents::LoadBack() {
    if (SceneFlow::ActiveSceneName() == "Settings") Schedule("LoadOnBack", kNavigationDelay);
}

void ButtonCanvasEvents::LoadOnBack() { SceneFlow::Load("Menu"); }

// Goes back one step: from gun selection to level selection, and from there to the menu. Under any
// other scene name nothing is scheduled.
void ButtonCanvasEvents::AllBackButtons() {
    const std::string scene = SceneFlow::ActiveSceneName();
    if (scene == "LevelSelection") Schedule("OnLoadMenu", kNavigationDelay);
    else if (scene == "GunSelection") Schedule("OnLoadLevelSelection", kNavigationDelay);
}

void ButtonCanvasEvents::OnLoadLevelSelection() { SceneFlow::Load("LevelSelection"); }

void ButtonCanvasEvents::LoadSettings() { Schedule("LoadOnSettings", kNavigationDelay); }

void ButtonCanvasEvents::LoadOnSettings() {
    platform::Analytics::DesignEvent("MENU:acheivement");
    SceneFlow::Load("Settings");
}

// With showTutorial at 0 the press is only logged. The energy count is logged as well but does not
// decide whether the level starts.
void ButtonCanvasEvents::LoadGame() {
    Log::Info(" total life for game is {}", Pref::NoOfEnergies.Get());
    Log::Info("can Play Game");
    // Until the first gun was equipped there is nothing to play with.
    if (Pref::showTutorial.Get() != 0) Schedule("OnLoadGame", kLevelStartDelay);
}

void ButtonCanvasEvents::OnLoadGame() { StartChosenLevel(); }

// The number is joined to the scene name, so a selectedLevel of 7 loads "Level7". It has to be set
// before this runs, as LoadCurrentLevel does, because the initial 0 would ask for "Level0".
void ButtonCanvasEvents::StartChosenLevel() {
    Loading::LoadThrough("Level" + std::to_string(LevelSelection::selectedLevel));
}

void ButtonCanvasEvents::MoreGames() { PluginManagerCalls::MoreGames(); }

void ButtonCanvasEvents::LeaderBoard() {
    PluginManagerCalls::ShowLeaderboard();
    platform::Analytics::DesignEvent("MENU:leaderboard");
}

void ButtonCanvasEvents::Achievements() {
    PluginManagerCalls::ShowAcheivments();
    platform::Analytics::DesignEvent("MENU:acheivement");
}

// Evaluated at each share, so a body set later counts from the next share on.
std::string ButtonCanvasEvents::StorePage() {
    return body.empty() ? GameSettings::Get().STORE_PAGE_URL : body;
}

void ButtonCanvasEvents::ShareFb() {
    Log::Info("facebook");
    platform::ShareSheet::Send({.type = "text/plain",
                                .subject = subject,
                                .text = StorePage(),
                                .package = std::string(platform::ShareSheet::kFacebookPackage)});
    platform::Analytics::DesignEvent("MENU:Fbshare");
}

// Subject and body are escaped because a character such as & in them would otherwise end its part
// of the mailto query. The address goes in as given, so it must already be fit for a URL.
void ButtonCanvasEvents::sendEmail(std::string_view toEmail, std::string_view emailSubject, std::string_view emailBody) {
    Application::OpenURL("mailto:" + std::string(toEmail) + "?subject=" + platform::ShareSheet::Escape(emailSubject) +
                         "&body=" + platform::ShareSheet::Escape(emailBody));
}

}  // namespace vx::game
