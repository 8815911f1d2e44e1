// A headless script: parsed, then every command run against a small world, a frame between.
#include "FuzzSupport.h"
#include "app/Recorder.h"
#include "app/Script.h"
#include "engine/Entity.h"
#include "engine/json/JsonText.h"
#include "engine/ui/Button.h"

namespace {
class Host : public vx::app::ScriptHost {
public:
    explicit Host(vx::World& w) : world_(w) {}
    vx::World& world() override { return world_; }
    void AddDump(const std::string& path, vx::Json value) override {
        (void)vx::JsonText::Dump({{"path", path}, {"value", std::move(value)}});
    }

private:
    vx::World& world_;
};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vx::fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = vx::fuzz::Text(data, size);
    std::vector<std::string> errors;
    (void)vx::app::ReadRecordedRun(text, errors);  // the "#!" settings lines of a recording
    const vx::app::Script script = vx::app::ParseScript(text);
    auto world = vx::fuzz::NewWorld();
    vx::Entity* player = world->CreateEntity("Player");
    world->CreateEntity("Gun", player);
    world->CreateEntity("Button", player)->AddComponent<vx::Button>();
    Host host(*world);
    // Bounded: a script may hold very many commands, each may run game code.
    size_t run = 0;
    for (const vx::app::ScriptCommand& command : script.commands) {
        if (world->QuitRequested() || ++run > 200) break;
        vx::app::RunCommand(host, command);
        world->Step(1 / 60.0f);
    }
    vx::fuzz::EndInput(world);
    return 0;
}
