#pragma once
#include <string>
#include <string_view>

#include "engine/Behaviour.h"

namespace vx::game {

// The navigation controls of the menu screens. Each waits a moment before the scene changes
// (0.5 s before a level) so that the press animation or the fade can play.
class ButtonCanvasEvents : public Behaviour {
    VX_COMPONENT(ButtonCanvasEvents, Behaviour)
public:
    static std::string subject;
    static std::string body;  // the game's store page; the configured STORE_PAGE_URL when empty

    void LoadPlay();
    void LoadOnPlay();
    void LoadMenu();
    void OnLoadMenu();
    void LoadBack();
    void LoadOnBack();
    void AllBackButtons();
    void OnLoadLevelSelection();
    void LoadSettings();
    void LoadOnSettings();
    void LoadGame();
    void OnLoadGame();
    void MoreGames();
    void LeaderBoard();
    void Achievements();
    void ShareFb();
    void sendEmail(std::string_view toEmail, std::string_view emailSubject, std::string_view emailBody);
    void FeedBack() {}
    void FadeOutBg() {}
    void LoadEnergyBarInGunSelection() {}
    void LoadEnergyBarInLevelSelection() {}

    // Starts the chosen level (`selectedLevel`) through the loading screen.
    static void StartChosenLevel();
    static std::string StorePage();
};

}  // namespace vx::game
