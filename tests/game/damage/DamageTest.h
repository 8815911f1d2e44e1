#pragma once
// Small scenes for the hit receivers: a soldier with body and head receivers, its health bar
// and corpse templates, a gun rack with the selected gun, explosive boxes and vehicles. Parts
// of other subsystems that the receivers reach by name are the real types when they are built
// in, else stand-ins that carry the fields the receivers read.
#include <string>
#include <vector>

#include "engine/Paths.h"
#include "engine/World.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioOutput.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/GUITexture.h"
#include "engine/scene/SceneFiles.h"
#include "engine/ByTypeName.h"
#include "game/aim/StandIn.h"
#include "game/damage/DamageManager.h"
#include "game/damage/Hit_Body.h"
#include "game/damage/Hit_Head.h"
#include "game/level/GameManager.h"
#include "game/weapons/AS_Bullet.h"
#include "support/SceneTestWorld.h"
#include "support/TestWorld.h"


namespace vx::game::test {

// Templates of a temporary data folder (corpses, the head-shot effect), and the soldiers,
// guns and hits that the receivers' tests build in a world.
class DamageScene {
public:
    explicit DamageScene(World& w) : world_(w), installed_(Paths::InstalledDataPath()) {
        Paths::SetInstalledDataPath(data.path());
        SceneFiles::ClearTemplateCache();
        // A corpse of the soldier's skeleton: its hips and spine match, its "Extra" has no namesake.
        data.Write("prefabs/Corpse.json", R"({"name": "Corpse", "children": [
            {"name": "Hips", "transform": {"position": [0, 1, 0]}, "children": [
                {"name": "Spine", "transform": {"position": [0, 0.5, 0]}},
                {"name": "Extra", "transform": {"position": [7, 7, 7]}, "children": [
                    {"name": "Spine", "transform": {"position": [0, 3, 0]}}]}]}]})");
        data.Write("prefabs/Corpse2.json", R"({"name": "Corpse2"})");
        data.Write("prefabs/Skull.json", R"({"name": "Skull"})");
        // The receivers only pass the bullet on; kept switched off, it never flies or expires.
        bulletEntity = world_.CreateEntity("Bullet");
        bulletEntity->SetActive(false);
        bullet = bulletEntity->AddComponent<AS_Bullet>();
    }
    ~DamageScene() {
        Paths::SetInstalledDataPath(installed_);
        SceneFiles::ClearTemplateCache();
    }

    struct Soldier {
        Entity* root = nullptr;
        DamageManager* damage = nullptr;
        Hit_Body* body = nullptr;
        Hit_Head* head = nullptr;
        GUITexture* bar = nullptr;
    };

    // A soldier under `parent` with body and head receivers whose root is the soldier, and a
    // 64-pixel health bar; it joins the scene at once and starts on the next frame.
    Soldier AddSoldier(const std::string& name, std::vector<std::string> corpses = {"Corpse"},
                       Entity* parent = nullptr) {
        auto root = world_.NewDetachedEntity(name);
        root->tag = "Enemy";
        Soldier s;
        s.damage = root->AddComponent<DamageManager>();
        for (const std::string& c : corpses) s.damage->deadbody.push_back(Prefab{c});
        Entity* hips = world_.CreateEntity("Hips", root.get());
        Entity* spine = world_.CreateEntity("Spine", hips);
        Entity* head = world_.CreateEntity("Head", spine);
        s.head = head->AddComponent<Hit_Head>();
        s.head->RootObject = root.get();
        s.head->headSkull = Prefab{"Skull"};
        Entity* body = world_.CreateEntity("Body", root.get());
        s.body = body->AddComponent<Hit_Body>();
        s.body->RootObject = root.get();
        Entity* bar = world_.CreateEntity("HealthBar", root.get());
        s.bar = bar->AddComponent<GUITexture>();
        s.bar->pixelInset = Rect{10, 20, 64, 8};
        s.damage->healthBar = s.bar;
        s.root = world_.Attach(std::move(root), parent);
        return s;
    }

    // The level's gun rack with `gun` selected.
    void SelectGun(int gun) {
        if (!gunRack) {
            gunRack = vx::test::AddPart(world_, "Guns", "CurrentGunHandling", {{"selectedGun", gun}});
            return;
        }
        byname::WriteField(*gunRack->GetComponent(*Types::Find("CurrentGunHandling")), "selectedGun", gun);
    }

    // A part of another subsystem on `e` (the built-in type, or a stand-in with these fields),
    // left enabled; the stand-in has no steps of its own.
    static Behaviour* AddPartOn(Entity* e, const std::string& typeName, const Json& fields) {
        std::vector<std::string> names;
        for (auto it = fields.begin(); it != fields.end(); ++it) names.push_back(it.key());
        const TypeInfo& type = vx::test::PartType(typeName, names);
        Component* part = type.create ? e->AddComponent(type) : e->AddComponent(std::make_unique<vx::test::StandIn>(type));
        for (auto it = fields.begin(); it != fields.end(); ++it) byname::WriteField(*part, it.key(), it.value());
        return dynamic_cast<Behaviour*>(part);
    }

    static RaycastHit HitAt(const Vec3& point) {
        RaycastHit hit;
        hit.point = point;
        return hit;
    }
    void Shoot(AS_BulletHiter& receiver, const Vec3& point = Vec3(0)) { receiver.OnHit(HitAt(point), *bullet); }

    std::vector<RecordingAudioOutput::Event> Plays() const { return world_.GetSystem<Audio>().recording()->plays(); }
    int CountNamed(const std::string& name) const {
        int n = 0;
        world_.ForEachRoot([&](Entity& r) {
            r.VisitDown(true, [&](const Entity& e) {
                n += e.name == name;
                return true;
            });
            return true;
        });
        return n;
    }

    vx::test::TempDir data;
    Entity* bulletEntity = nullptr;
    AS_Bullet* bullet = nullptr;
    Entity* gunRack = nullptr;

private:
    World& world_;
    std::string installed_;
};

class DamageTest : public vx::test::WorldTest {
protected:
    ~DamageTest() override { world.reset(); }
    void Shoot(AS_BulletHiter& receiver, const Vec3& point = Vec3(0)) { scene.Shoot(receiver, point); }
    // Past every receiver's damage set-up.
    void PastSetUp() { Frames(40); }

    DamageScene scene{*world};
};

}  // namespace vx::game::test
