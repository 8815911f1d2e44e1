/*
 * Times scene loading against files it generates itself. The first benchmark to run writes two
 * scenes and a template into a temporary folder and points the engine's data path there; later
 * ones reuse them. The load benchmarks go through SceneManager and empty the world off the clock
 * after each pass, while the parse benchmark reads the plain scene's JSON without building a
 * world.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/World.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/SceneFiles.h"
#include "engine/scene/SceneManager.h"

namespace {

class Marker : public vx::Behaviour {
    VX_COMPONENT(Marker, vx::Behaviour)
public:
    float speed = 0;
    vx::Vec3 offset{0};
    std::string label;
    vx::Handle<vx::Entity> target;
};

}  // namespace
// These field names are the keys the generated JSON uses under "Marker", so renaming one means
// changing the scene and template text too.
VX_DESCRIBE(Marker) { t.VX_FIELD(speed).VX_FIELD(offset).VX_FIELD(label).VX_FIELD(target); }

namespace {

// 500 roots of 10 entities each (5,000), every entity with a placement and a behaviour
// whose fields include a reference to another root.
std::string PlainScene() {
    std::string s = R"({"entities": [)";
    for (int r = 0; r < 500; ++r) {
        s += r ? "," : "";
        // Each root targets the next, so nearly all references point at an entity further down the
        // file; Root499 wraps round to Root0. The parts set no target.
        s += R"({"name": "Root)" + std::to_string(r) + R"(", "transform": {"position": [1, 2, 3], "euler": [0, 45, 0]},
  "components": [{"Marker": {"speed": 2.5, "label": "root", "offset": [0, 1, 0], "target": "Root)" +
             std::to_string((r + 1) % 500) + R"("}}], "children": [)";
        for (int c = 0; c < 9; ++c) {
            s += c ? "," : "";
            s += R"({"name": "Part)" + std::to_string(c) +
                 R"(", "transform": {"position": [0, 0, 1]}, "components": [{"Marker": {"speed": 1, "label": "part"}}]})";
        }
        s += "]}";
    }
    return s + "]}";
}

// 1,000 copies of a 5-entity template with an override each.
std::string TemplatedScene() {
    std::string s = R"({"entities": [)";
    for (int i = 0; i < 1000; ++i) {
        s += i ? "," : "";
        // The override is keyed by the child's name in the template and raises Body's speed from 1
        // to 4. With 5 entities a copy, this scene also comes to 5,000.
        s += R"({"template": "Unit", "name": "U)" + std::to_string(i) +
             R"(", "transform": {"position": [3, 0, 3]}, "overrides": {"Body": {"Marker": {"speed": 4}}}})";
    }
    return s + "]}";
}

const char* kUnitTemplate = R"({"name": "Unit", "components": [{"Marker": {"label": "unit", "target": "Body/Head"}}],
  "children": [{"name": "Body", "components": [{"Marker": {"speed": 1}}],
    "children": [{"name": "Head"}, {"name": "Arm"}, {"name": "Leg"}]}]})";

struct BenchData {
    std::filesystem::path dir;
    BenchData() {
        dir = std::filesystem::temp_directory_path() / ("vexhold-scene-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "scenes");
        std::filesystem::create_directories(dir / "prefabs");
        std::ofstream(dir / "scenes" / "Plain.json") << PlainScene();
        std::ofstream(dir / "scenes" / "Templated.json") << TemplatedScene();
        // The file name has to match the "template" value in the templated scene. Each temporary
        // stream closes at the end of its statement, so the files are complete before a load reads
        // them.
        std::ofstream(dir / "prefabs" / "Unit.json") << kUnitTemplate;
        vx::Paths::SetInstalledDataPath(dir.string());
    }
    ~BenchData() { std::filesystem::remove_all(dir); }
};

// Built on the first call and destroyed at normal process exit, which removes the folder; until
// then all benchmarks share the same files.
const BenchData& Data() {
    static const BenchData data;
    return data;
}

// Reading, parsing, building and attaching (creation and enable) a 5,000-entity scene.
void LoadScene(benchmark::State& state, const char* name) {
    vx::Log::SetConsole(false);
    // Called for its side effect: the files and the data path must be in place before the first
    // load.
    Data();
    vx::World world;
    auto& scenes = world.GetSystem<vx::SceneManager>();
    int entities = 0;
    for (auto _ : state) {
        if (!scenes.LoadSceneNow(name)) state.SkipWithError("scene did not load");
        state.PauseTiming();
        // Restarted each pass, so the counter reports one load's entities and not a running total.
        entities = 0;
        for (const auto& root : world.sceneRoots())
            root->VisitDown(true, [&](const vx::Entity&) { return ++entities, true; });
        world.ClearScene();
        state.ResumeTiming();
    }
    state.counters["entities"] = entities;
    state.counters["logLines"] = static_cast<double>(vx::Log::Lines().size());  // 0: the data is clean
}

void BM_LoadScene5000Entities(benchmark::State& state) { LoadScene(state, "Plain"); }
void BM_LoadScene1000TemplateCopies(benchmark::State& state) { LoadScene(state, "Templated"); }

// The JSON parse alone, for comparison.
void BM_ParseScene5000Entities(benchmark::State& state) {
    const std::string path = (Data().dir / "scenes" / "Plain.json").string();
    // The file is read again on every pass, so the figure covers reading as well as parsing;
    // DoNotOptimize keeps the unused result from being dropped.
    for (auto _ : state) benchmark::DoNotOptimize(vx::ReadJsonFile(path));
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

}  // namespace

BENCHMARK(BM_LoadScene5000Entities)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadScene1000TemplateCopies)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseScene5000Entities)->Unit(benchmark::kMillisecond);
