#pragma once
// The bot that plays a level as a player would: it looks at the scene the way the screen shows
// it (what is active, what the crosshair ray meets, the HUD) and answers only with inputs —
// touches on the aiming area and presses of the HUD's buttons. It never writes game state.
#include <map>
#include <string>

#include "app/autoplay/Projectile.h"
#include "engine/Math.h"
#include "engine/Value.h"

namespace vx {
class Collider;
class Entity;
class World;
}  // namespace vx

namespace vx::game {
class Gun;
}  // namespace vx::game

namespace vx::app {

// The only way the bot acts on the game: what a player's finger and the HUD's buttons do.
// The session carries these out and counts them under the script commands' names.
class PlayerInputs {
public:
    virtual ~PlayerInputs() = default;
    virtual void TouchDown(int finger, float x, float y) = 0;
    virtual void TouchMove(int finger, float x, float y) = 0;
    virtual void TouchUp(int finger) = 0;
    // False when there is no such control to press.
    virtual bool Press(const std::string& path) = 0;
    virtual bool Release(const std::string& path) = 0;
    virtual bool Click(const std::string& path) = 0;
};

struct AutoplaySettings {
    // A deliberate aiming fault, degrees added to every yaw the bot aims at (0: aims true).
    float missDegrees = 0;
};

class Autoplay {
public:
    Autoplay(World& world, PlayerInputs& inputs, AutoplaySettings settings);

    // After each frame: look, decide, and queue the inputs the next frame sees.
    void Frame();
    // The level was won or lost.
    bool Done() const { return !result_.empty(); }
    // The first real input of a player: the bot lets go of everything and stops.
    void HandBack();
    bool HandedBack() const { return handedBack_; }
    // The report's "autoplay" object.
    Json Report() const;

private:
    struct Target {
        Entity* shootable = nullptr;  // the soldier, tank or helicopter
        Vec3 point{0};
        float radius = 0.2f;
        bool head = false;
        bool tank = false;
        float score = 0;
    };

    // A control a player can see and use now.
    bool OnScreen(const std::string& path);
    void ContinueIntro();
    const game::Gun* GunInHand() const;
    const Entity* Muzzle() const;
    // The grenade launcher is the gun in hand.
    bool LauncherInHand() const;
    // The round the gun in hand fires, read from its template once a run.
    const Projectile& RoundInHand();
    // Seconds the round in hand takes over `distance` (0 when its speed is not known).
    float FlightTime(float distance);
    bool FindTarget(const Vec3& eye, Target& out);
    // The velocity of a target, from where it was seen frame by frame.
    Vec3 Track(const Entity& who);
    void AimAt(const Vec3& eye, const Vec3& forward, const Target& target);
    void Drag(float dx, float dy);
    void SetFire(bool on);
    void SetZoom(bool on);
    void CountShots();
    bool LookingAtEnemy(const Vec3& eye, const Vec3& forward);
    void Finish(const char* result);

    World& world_;
    PlayerInputs& inputs_;
    AutoplaySettings settings_;
    std::string result_;
    double resultTime_ = 0;
    bool handedBack_ = false;

    // The aiming finger.
    static constexpr int kFinger = 7;
    bool fingerDown_ = false;
    bool fingerLiftedThisFrame_ = false;
    Vec2 finger_{0};

    bool firing_ = false;
    bool onEnemyWhileFiring_ = false;
    double nextIntroClick_ = 0;
    double nextZoomClick_ = 0;
    int lastAmmo_ = -1;
    bool launcherTaken_ = false;

    bool visible_ = false;  // the chosen target is in plain view
    const Entity* chosen_ = nullptr;
    double chosenSince_ = 0;
    // How fast the line to the target turns, degrees of yaw and pitch a frame.
    const Entity* sweepOf_ = nullptr;
    Vec2 sweep_{0};
    Vec2 lastWant_{0};
    Vec2 lagging_{0};
    std::map<const Entity*, double> ignoreUntil_;
    struct Seen {
        double time = 0;
        int part = 0;
    };
    std::map<const Collider*, Seen> seen_;
    struct Motion {
        Vec3 position{0};
        Vec3 velocity{0};
        double time = 0;
    };
    std::map<const Entity*, Motion> motion_;
    std::map<std::string, Projectile> rounds_;  // by template name

    int shots_ = 0;
    int hits_ = 0;
    // What the result screen counts, taken when the level ended.
    int kills_ = 0;
    int headShots_ = 0;
    int reward_ = 0;
    float health_ = 100;
    int level_ = 0;
    int minutes_ = 0;
};

}  // namespace vx::app
