/*
 * Toggles the stored music switch and applies it to the running scene at once. musicKey is 0 for
 * on and 1 for off; MusicCheck flips it, starts or stops the sources it knows by object name and
 * updates the two labels.
 */
#include "game/menus/MusicMute.h"

#include <array>
#include <charconv>

#include "engine/World.h"
#include "engine/audio/AudioSource.h"
#include "game/core/PrefKeys.h"
#include "game/core/SceneFlow.h"

namespace vx::game {

VX_DESCRIBE(MusicMute) { t.VX_FIELD(musicOnTxt).VX_FIELD(musicOffTxt).VX_OP(MusicCheck); }

// "Level12" counts as a play scene, while "Level", "LevelSelection" and "Level3b" do not.
bool MusicMute::IsPlayScene(std::string_view scene) {
    if (scene == "TutorialHelp1" || scene == "TutorialHelp2") return true;
    constexpr std::string_view kLevel = "Level";
    if (!scene.starts_with(kLevel) || scene.size() == kLevel.size()) return false;
    const std::string_view digits = scene.substr(kLevel.size());
    int number = -1;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // from_chars stops at the first character that doesn't fit, so "Level3b" would pass as 3
    // without the end comparison. It also accepts a minus sign, which the last test rules out.
    return error == std::errc() && end == digits.data() + digits.size() && number >= 0;
}

void MusicMute::OnStart() { ShowLabels(); }

void MusicMute::MusicCheck() {
    // A stored value other than 0 or 1 is left as it is, and the labels show it as off.
    const int key = Pref::musicKey.Get();
    if (key == 0) {
        Pref::musicKey.Set(1);
        SetSceneMusic(false);
    } else if (key == 1) {
        Pref::musicKey.Set(0);
        SetSceneMusic(true);
    }
    ShowLabels();
}

void MusicMute::ShowLabels() {
    const bool on = Pref::musicKey.Get() == 0;
    if (Entity* e = musicOnTxt.get()) e->SetActive(on);
    if (Entity* e = musicOffTxt.get()) e->SetActive(!on);
}

void MusicMute::SetSceneMusic(bool on) {
    const std::string scene = SceneFlow::ActiveSceneName();
    auto apply = [&](std::string_view objectName) {
        Entity* e = world().Find(objectName);
        AudioSource* source = e ? e->GetComponent<AudioSource>() : nullptr;
        if (!source) return;
        if (on) source->Play();
        else source->Stop();
    };
    // In other scenes only the stored key changes; it counts when a MusicBgCheck next starts.
    if (scene == "Settings") {
        apply("MenuBgSound");
    } else if (IsPlayScene(scene)) {
        for (std::string_view name : std::array<std::string_view, 3>{"bgSound", "helicopterSound", "ambiance"}) apply(name);
    }
}

}  // namespace vx::game
