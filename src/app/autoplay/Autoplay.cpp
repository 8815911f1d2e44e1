#include "app/autoplay/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/Entity.h"
#include "engine/World.h"
#include "engine/input/Screen.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/aim/CamZoom.h"
#include "game/aim/InputControllerMobile.h"
#include "game/aim/RotationController.h"
#include "game/enemies/EnemyHideShoot.h"
#include "game/enemies/EnemyHiding.h"
#include "game/enemies/EnemyMachineGun.h"
#include "game/enemies/EnemyPatrol.h"
#include "game/enemies/EnemyTank.h"
#include "game/enemies/HelicopterAi.h"
#include "game/enemies/EnemyShotGun.h"
#include "game/enemies/Soldier.h"
#include "game/level/GameManager.h"
#include "game/level/Timer.h"
#include "game/menus/LevelSelection.h"
#include "game/results/LevelRewards.h"
#include "game/weapons/Gun.h"

namespace vx::app {
namespace {

using game::GameManager;

const char* const kShoot = "HUD/ShootButton";
const char* const kZoom = "HUD/ZoomButton";
const char* const kAmmo = "HUD/BulletsText";
const char* const kGunChange = "HUD/GunChangeButton";
const char* const kLauncherHelp = "HUD/LauncherHelp";
const char* const kIntro = "LevelIntro";

// Beyond this distance the scope is worth its narrower view.
constexpr float kZoomDistance = 45;
// Part of the remaining error a drag takes away: the rest waits for the next look.
constexpr float kGain = 0.6f;
// How long the bot tries to come onto one soldier, and how long it then looks elsewhere.
constexpr double kGiveUpSeconds = 4;
constexpr double kIgnoreSeconds = 8;
// What staying on the current soldier is worth against a fresh one: more than a kind of danger.
constexpr float kStayScore = 150;
// The launcher's grenade: its template and the reach of its blast. How fast a round flies and
// whether it falls the bot reads from the template of the gun in hand.
const char* const kGrenade = "AS_Granade";
constexpr float kBlastReach = 1.5f;
// How far the bot trusts a grenade's arc.
constexpr float kLauncherReach = 120;
// How much of a new velocity reading a target's track takes each frame.
constexpr float kTrackSmoothing = 0.2f;
// How far ahead of a crossing target the turn is set, in frames of its sweep, and how much of a
// new reading of that sweep is taken each frame.
constexpr float kSweepFrames = 8;
constexpr float kSweepSmoothing = 0.3f;
// How much of the remaining aiming error is added to the turn each frame it remains.
constexpr float kLagGain = 0.05f;
// How near the aim must be to the point, as a share of the part's size seen from the muzzle.
constexpr float kAimShare = 0.8f;
// How long a figure last seen still counts as in view.
constexpr double kSeenSeconds = 0.5;

float Yaw(const Vec3& d) { return Math::kRad2Deg * std::atan2(d.x, d.z); }
float Pitch(const Vec3& d) { return Math::kRad2Deg * std::asin(std::clamp(d.y, -1.0f, 1.0f)); }
float Wrap(float a) {
    while (a > 180) a -= 360;
    while (a < -180) a += 360;
    return a;
}
float AngleBetween(const Vec3& a, const Vec3& b) {
    return Math::kRad2Deg * std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f));
}

// What a hit shape belongs to that the bot may shoot at, and how much it is worth shooting
// first: what it takes from the player each second against how long it takes to bring down.
// A shotgunner, patroller or machine gunner falls to one head shot and hurts most; helicopters
// and tanks hurt steadily and take a magazine or more; riflemen, snipers and hiders hurt least.
// Null for anything else, and for a vehicle already blown up.
struct Kind {
    float danger = 0;
    bool vehicle = false;
    bool tank = false;  // a vehicle that stands still: the launcher's arc finds it
};
Entity* Shootable(Collider& c, Kind& kind) {
    if (c.isTrigger) return nullptr;
    Entity* e = c.entity();
    kind = {};
    if (e->tag == "Enemy") {
        auto* soldier = e->GetComponentInParent<game::Soldier>();
        if (!soldier) return nullptr;
        Entity& s = *soldier->entity();
        kind.danger = s.GetComponent<game::EnemyShotGun>()       ? 6
                 : s.GetComponent<game::EnemyPatrol>()      ? 5.5f
                 : s.GetComponent<game::EnemyMachineGun>()  ? 5
                 : s.GetComponent<game::EnemyHiding>() || s.GetComponent<game::EnemyHideShoot>() ? 3
                                                            : 2;
        return &s;
    }
    kind.vehicle = true;
    if (auto* heli = e->GetComponentInParent<game::HelicopterAi>()) {
        kind.danger = 4.5f;
        return heli->enabled() && heli->isActive ? heli->entity() : nullptr;
    }
    if (auto* tank = e->GetComponentInParent<game::EnemyTank>()) {
        kind.danger = 4;
        kind.tank = true;
        return tank->enabled() && tank->isActive ? tank->entity() : nullptr;
    }
    return nullptr;
}

bool Below(const Entity* e, const Entity* root) {
    for (; e; e = e->parent())
        if (e == root) return true;
    return false;
}


// The points of a hit shape the bot tries to see, centre first, then four toward its edges;
// `radius` becomes how near the aim must come to that point.
constexpr int kParts = 5;
Vec3 PartPoint(const Collider& c, const Vec3& eye, int part, float& radius) {
    const Transform& tr = c.entity()->transform();
    static constexpr float kSide[kParts][2] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    const float sx = kSide[part][0], sy = kSide[part][1];
    if (auto* b = dynamic_cast<const BoxCollider*>(&c)) {
        radius = 0.5f * std::min(b->size.x, b->size.y) * (part == 0 ? 1.0f : 0.5f);
        return tr.TransformPoint(c.center + Vec3(0.3f * sx * b->size.x, 0.3f * sy * b->size.y, 0));
    }
    const Vec3 centre = tr.TransformPoint(c.center);
    const float r = [&] {
        if (auto* s = dynamic_cast<const SphereCollider*>(&c)) return s->radius;
        return 0.2f;
    }();
    radius = part == 0 ? r : 0.5f * r;
    if (part == 0) return centre;
    // Across the line of sight, so every offset shows as a different place on the screen.
    const Vec3 look = glm::normalize(centre - eye);
    const Vec3 across = glm::normalize(std::abs(look.y) > 0.99f ? glm::cross(look, Math::kRight) : glm::cross(Math::kUp, look));
    const Vec3 up = glm::cross(look, across);
    return centre + 0.5f * r * (sx * across + sy * up);
}

// The nearest hit along a ray that is not part of the player's own rig.
const Entity* FirstHit(World& world, const Vec3& eye, const Vec3& dir, float length, const Entity* own) {
    float best = length;
    const Entity* hit = nullptr;
    for (const RaycastHit& h : world.GetSystem<PhysicsWorld>().RaycastAll(eye, dir, length)) {
        const Entity* e = h.entity.get();
        if (!e || (own && &const_cast<Entity*>(e)->Root() == own)) continue;
        if (h.distance < best) {
            best = h.distance;
            hit = e;
        }
    }
    return hit;
}

int AmmoShown(World& world) {
    Entity* e = world.FindPath(kAmmo);
    const Text* text = e ? e->GetComponent<Text>() : nullptr;
    if (!text || text->text.empty()) return -1;
    return std::atoi(text->text.c_str());
}

}  // namespace

Autoplay::Autoplay(World& world, PlayerInputs& inputs, AutoplaySettings settings)
    : world_(world), inputs_(inputs), settings_(settings) {}

void Autoplay::HandBack() {
    if (handedBack_) return;
    SetFire(false);
    if (fingerDown_) inputs_.TouchUp(kFinger);
    fingerDown_ = false;
    handedBack_ = true;
}

void Autoplay::Finish(const char* result) {
    result_ = result;
    resultTime_ = world_.time().time;
    kills_ = GameManager::enemiesKilled;
    headShots_ = GameManager::headShot;
    reward_ = GameManager::levelReward;
    if (GameManager* gm = GameManager::_instance.get()) health_ = gm->playerHealth;
    level_ = game::LevelSelection::selectedLevel;
    minutes_ = static_cast<int>(std::max(0.0f, game::Timer::Minutes));
    SetFire(false);
}

void Autoplay::Frame() {
    if (handedBack_ || Done()) return;
    if (GameManager::isLevelComplete) return Finish("won");
    if (GameManager::isLevelFailed) return Finish("lost");
    if (GameManager* gm = GameManager::_instance.get()) health_ = gm->playerHealth;
    CountShots();
    ContinueIntro();

    auto* aim = world_.FindObjectOfType<game::RotationController>();
    auto* pad = world_.FindObjectOfType<game::InputControllerMobile>();
    auto* cam = world_.FindObjectOfType<game::CamZoom>();
    if (fingerLiftedThisFrame_) {
        fingerLiftedThisFrame_ = false;
        return;
    }
    if (!aim || !aim->enabled() || !pad || !pad->enabled() || !cam || !OnScreen(kShoot)) {
        SetFire(false);
        return;  // the intro or the flight: nothing to aim yet
    }
    // Bullets leave the muzzle along its line, which is what the tracers show a player.
    const Entity* muzzle = Muzzle();
    if (!muzzle) {
        SetFire(false);
        return;
    }
    const Vec3 eye = muzzle->transform().position();
    const Vec3 forward = muzzle->transform().forward();

    Target target;
    if (!FindTarget(eye, target)) {
        SetFire(false);
        return;
    }
    SetZoom(glm::distance(eye, target.point) > kZoomDistance);
    // A round that falls (the grenade): aim above the target by the drop over its flight. For the
    // launcher near is near enough, its blast reaches round the point it lands.
    if (RoundInHand().falls) {
        const float flight = FlightTime(glm::distance(eye, target.point));
        target.point.y -= 0.5f * world_.GetSystem<PhysicsWorld>().gravity().y * flight * flight;
    }
    if (LauncherInHand()) target.radius = std::max(target.radius, kBlastReach);
    // The launcher, lent once a level, goes to the first tank in plain view while the gun reloads.
    if (!launcherTaken_ && visible_ && target.tank && lastAmmo_ == 0 && glm::distance(eye, target.point) < kLauncherReach &&
        OnScreen(kGunChange) && inputs_.Click(kGunChange))
        launcherTaken_ = true;
    AimAt(eye, forward, target);
}

bool Autoplay::OnScreen(const std::string& path) {
    Entity* e = world_.FindPath(path);
    if (!e || !e->IsActiveInHierarchy() || !world_.GetSystem<UiSystem>().FindElement(e)) return false;
    const Canvas* canvas = e->GetComponentInParent<Canvas>();
    if (!canvas || !canvas->enabled) return false;
    const Button* button = e->GetComponent<Button>();
    return !button || (button->enabled && button->interactable);
}

void Autoplay::ContinueIntro() {
    const double now = world_.time().unscaledTime;
    if (now < nextIntroClick_) return;
    // The intro's pages and popups each end with a control that leads on.
    for (Button* b : world_.FindObjectsOfType<Button>()) {
        Entity* e = b->entity();
        if (e->Root().name != kIntro || !OnScreen(e->Path())) continue;
        if (inputs_.Click(e->Path())) {
            nextIntroClick_ = now + 0.5;
            return;
        }
    }
    // The launcher lesson waits for the weapon to be changed.
    Entity* help = world_.FindPath(kLauncherHelp);
    if (help && help->IsActiveInHierarchy() && OnScreen(kGunChange) && inputs_.Click(kGunChange)) nextIntroClick_ = now + 0.5;
}

const game::Gun* Autoplay::GunInHand() const {
    for (game::Gun* gun : world_.FindObjectsOfType<game::Gun>())
        if (gun->Active && gun->bulletPoint) return gun;
    return nullptr;
}

const Entity* Autoplay::Muzzle() const {
    const game::Gun* gun = GunInHand();
    return gun ? gun->bulletPoint.get() : nullptr;
}

bool Autoplay::LauncherInHand() const {
    const game::Gun* gun = GunInHand();
    return gun && gun->Bullets.name == kGrenade;
}

const Projectile& Autoplay::RoundInHand() {
    static const Projectile none;
    const game::Gun* gun = GunInHand();
    if (!gun || gun->Bullets.empty()) return none;
    auto it = rounds_.find(gun->Bullets.name);
    if (it == rounds_.end()) it = rounds_.emplace(gun->Bullets.name, Projectile::Of(world_, gun->Bullets)).first;
    return it->second;
}

float Autoplay::FlightTime(float distance) {
    const float speed = RoundInHand().speed;
    return speed > 0 ? distance / speed : 0;
}

Vec3 Autoplay::Track(const Entity& who) {
    const double now = world_.time().time;
    const Vec3 at = who.transform().position();
    Motion& m = motion_[&who];
    if (m.time != now) {
        const double dt = now - m.time;
        if (m.time > 0 && dt > 0 && dt < 0.5) {
            // Smoothed over a few frames: a figure's sway is not a course.
            const Vec3 v = (at - m.position) / static_cast<float>(dt);
            m.velocity += (v - m.velocity) * kTrackSmoothing;
        } else {
            m.velocity = Vec3(0);
        }
        m.position = at;
        m.time = now;
    }
    return m.velocity;
}

bool Autoplay::FindTarget(const Vec3& eye, Target& out) {
    auto* cam = world_.FindObjectOfType<game::CamZoom>();
    const Entity* own = cam ? &cam->entity()->Root() : nullptr;
    const Vec3 forward = Muzzle()->transform().forward();
    bool found = false;
    bool foundVisible = false;
    const double now = world_.time().time;
    for (Collider* c : world_.FindObjectsOfType<Collider>()) {
        Kind kind;
        Entity* shootable = Shootable(*c, kind);
        if (!shootable) continue;
        if (auto it = ignoreUntil_.find(shootable); it != ignoreUntil_.end() && it->second > now) continue;
        Target t;
        t.shootable = shootable;
        t.tank = kind.tank;
        t.head = dynamic_cast<SphereCollider*>(c) != nullptr;
        // A figure at the edge of cover shows only a part, and shows and hides as the muzzle
        // moves a centimetre: the bot aims at a part it sees, and one seen a moment ago still
        // counts as in view.
        int part = -1;
        for (int i = 0; i < kParts && part < 0; ++i) {
            const Vec3 p = PartPoint(*c, eye, i, t.radius);
            const Vec3 to = p - eye;
            const float dist = glm::length(to);
            if (dist < 1e-3f) break;
            const Entity* first = FirstHit(world_, eye, to / dist, dist + 0.5f, own);
            if (Below(first, shootable)) part = i;
        }
        const bool visible = part >= 0;
        if (visible) seen_[c] = {now, part};
        const auto seen = seen_.find(c);
        const bool inView = seen != seen_.end() && now - seen->second.time < kSeenSeconds;
        t.point = PartPoint(*c, eye, inView ? seen->second.part : 0, t.radius);
        const Vec3 to = t.point - eye;
        if (glm::length(to) < 1e-3f) continue;
        // A moving target is met where it will be when the round arrives.
        t.point += Track(*shootable) * FlightTime(glm::length(to));
        // In view first, then the dangerous kinds, the heads, and the smallest turn; the soldier
        // already being aimed at keeps the bot's attention, or the view swings between two that
        // score alike and settles on neither.
        t.score = (inView ? 1000.0f : 0.0f) + (inView && t.shootable == chosen_ ? kStayScore : 0.0f) +
                  100.0f * kind.danger + (t.head ? 50.0f : 0.0f) - AngleBetween(forward, to);
        if (!found || t.score > out.score) {
            out = t;
            found = true;
            foundVisible = visible;
        }
    }
    visible_ = foundVisible;
    return found;
}

void Autoplay::AimAt(const Vec3& eye, const Vec3& forward, const Target& target) {
    auto* aim = world_.FindObjectOfType<game::RotationController>();
    auto* pad = world_.FindObjectOfType<game::InputControllerMobile>();
    const Vec3 want = glm::normalize(target.point - eye);
    // A target that crosses the view (the train rolls on, a helicopter flies by) is led by the
    // turn the view lags behind it: the eased rig and the trailing pad hold back several frames.
    if (target.shootable == sweepOf_) {
        sweep_ += (Vec2(Wrap(Yaw(want) - lastWant_.x), Pitch(want) - lastWant_.y) - sweep_) * kSweepSmoothing;
    } else {
        sweep_ = Vec2(0);
        lagging_ = Vec2(0);
        sweepOf_ = target.shootable;
    }
    lastWant_ = Vec2(Yaw(want), Pitch(want));
    const float dYaw = Wrap(Yaw(want) - Yaw(forward) + settings_.missDegrees);
    const float dPitch = Pitch(want) - Pitch(forward);
    const float dist = glm::distance(eye, target.point);
    const float tolerance = std::max(0.05f, kAimShare * Math::kRad2Deg * std::atan(target.radius / dist));

    const bool onTarget = std::abs(dYaw) < tolerance && std::abs(dPitch) < tolerance;
    SetFire(onTarget && visible_);
    // A soldier the view cannot come onto (beyond the rig's stops) is left for a while.
    const double now = world_.time().time;
    if (target.shootable != chosen_ || onTarget) {
        chosen_ = target.shootable;
        chosenSince_ = now;
    } else if (now - chosenSince_ > kGiveUpSeconds) {
        ignoreUntil_[chosen_] = now + kIgnoreSeconds;
        chosen_ = nullptr;
    }

    // The turn already on its way: the view eases toward the aim, and the pad trails the finger
    // by halving the gap each frame, so a move travels twice its length in all.
    const float perPixelX = pad->TouchSensMult * aim->sensitivityX * aim->sensitivityXMult;
    const float perPixelY = pad->TouchSensMult * aim->sensitivityY * aim->sensitivityYMult;
    if (perPixelX <= 0 || perPixelY <= 0) return;
    const game::TouchScreenVal& area = pad->touchAim;
    const Vec2 trail = area.IsPressed && fingerDown_ ? area.controllerPositionNext - area.controllerPositionTemp : Vec2(0);
    const float comingYaw = aim->rotationXtemp - aim->rotationX + 2 * trail.x * perPixelX;
    const float comingPitch = aim->rotationYtemp - aim->rotationY - 2 * trail.y * perPixelY;
    // What the lead leaves over, summed while the target stays the same, takes the rest away.
    lagging_ += Vec2(dYaw, dPitch) * kLagGain;
    const float wantYaw = dYaw + kSweepFrames * sweep_.x + lagging_.x - comingYaw;
    const float wantPitch = dPitch + kSweepFrames * sweep_.y + lagging_.y - comingPitch;
    if (std::abs(wantYaw) < 0.25f * tolerance && std::abs(wantPitch) < 0.25f * tolerance) return;
    Drag(kGain * wantYaw / (2 * perPixelX), kGain * wantPitch / (2 * perPixelY));
}

void Autoplay::Drag(float dx, float dy) {
    const float w = static_cast<float>(Screen::Width(world_));
    const float h = static_cast<float>(Screen::Height(world_));
    const float limit = 0.3f * std::min(w, h);
    dx = std::clamp(dx, -limit, limit);
    dy = std::clamp(dy, -limit, limit);
    const Vec2 next = finger_ + Vec2(dx, dy);
    if (!fingerDown_ || next.x < 0.1f * w || next.x > 0.9f * w || next.y < 0.2f * h || next.y > 0.8f * h) {
        // Off the middle of the screen: lift, and put the finger down again in the centre.
        if (fingerDown_) {
            inputs_.TouchUp(kFinger);
            fingerDown_ = false;
            fingerLiftedThisFrame_ = true;
            return;
        }
        finger_ = Vec2(0.5f * w, 0.5f * h);
        inputs_.TouchDown(kFinger, finger_.x, finger_.y);
        fingerDown_ = true;
        return;
    }
    finger_ = next;
    inputs_.TouchMove(kFinger, finger_.x, finger_.y);
}

void Autoplay::SetFire(bool on) {
    if (on == firing_) return;
    if (on && !OnScreen(kShoot)) return;
    if (on ? inputs_.Press(kShoot) : inputs_.Release(kShoot)) firing_ = on;
    else if (!on) firing_ = false;
}

void Autoplay::SetZoom(bool on) {
    auto* cam = world_.FindObjectOfType<game::CamZoom>();
    const double now = world_.time().unscaledTime;
    if (!cam || cam->zooming == on || now < nextZoomClick_ || !OnScreen(kZoom)) return;
    if (inputs_.Click(kZoom)) {
        nextZoomClick_ = now + 1.0;
    }
}

bool Autoplay::LookingAtEnemy(const Vec3& eye, const Vec3& forward) {
    auto* cam = world_.FindObjectOfType<game::CamZoom>();
    const Entity* hit = FirstHit(world_, eye, forward, 1000, cam ? &cam->entity()->Root() : nullptr);
    if (!hit) return false;
    Kind kind;
    Collider* c = hit->GetComponent<Collider>();
    return c && Shootable(*c, kind);
}

void Autoplay::CountShots() {
    const int ammo = AmmoShown(world_);
    if (ammo >= 0 && lastAmmo_ >= 0 && ammo < lastAmmo_) {
        const int fired = lastAmmo_ - ammo;
        shots_ += fired;
        if (const Entity* muzzle = Muzzle())
            if (LookingAtEnemy(muzzle->transform().position(), muzzle->transform().forward())) hits_ += fired;
    }
    lastAmmo_ = ammo;
}

Json Autoplay::Report() const {
    Json r = Json::object();
    const bool done = Done();
    r["result"] = done ? result_ : "timeout";
    r["seconds"] = done ? resultTime_ : world_.time().time;
    r["kills"] = done ? kills_ : GameManager::enemiesKilled;
    r["headShots"] = done ? headShots_ : GameManager::headShot;
    r["shots"] = shots_;
    r["hits"] = hits_;
    r["healthLeft"] = health_;
    r["levelReward"] = done ? reward_ : GameManager::levelReward;
    r["stars"] = result_ == "won" ? game::LevelRewards::StarsFor(level_, kills_, headShots_, minutes_) : 0;
    r["handedBack"] = handedBack_;
    return r;
}

}  // namespace vx::app
