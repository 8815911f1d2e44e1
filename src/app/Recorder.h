#pragma once
// --record FILE: every input that enters the game between frames — from the window, a script or
// the bot — written as a script of this runner's own commands, each at the unscaled time it was
// given, so that `--script FILE` headless plays the same run again. The file starts with the
// run's settings as "#! NAME VALUE" lines, comments to any other reader:
//   #! seed N   #! fps N   #! screen W H   #! scene NAME   #! pref KEY=VALUE
#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/FeedTap.h"

namespace vx {
class World;
}

namespace vx::app {

struct RecordedRun {
    std::optional<uint64_t> seed;
    std::optional<double> fps;  // set only when every frame took 1 / fps
    std::optional<int> width, height;
    std::string scene;
    std::vector<std::string> prefs;  // KEY=VALUE
};

// The "#! " lines of a script; each bad one adds "script line N: ..." to `errors`.
RecordedRun ReadRecordedRun(std::string_view script, std::vector<std::string>& errors);

class Recorder {
public:
    // `clock`: the run's unscaled seconds, the time a script line runs at.
    Recorder(World& world, std::function<double()> clock);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Opens the file and writes the run's settings; false, with an error in the log, when it
    // cannot (the run plays on unrecorded).
    bool Open(const std::string& path, const RecordedRun& run);
    // Before each frame: the one input setting a front end sets directly (the mouse as finger 0).
    void BeforeFrame();
    // After each frame: what was written reaches the file, so a crash keeps the inputs before it.
    void AfterFrame();
    // The run ends here ("T quit"); false when anything could not be written.
    bool Close();

private:
    void Fed(const FedInput& input);
    void Line(const std::string& command);
    void Detach();

    World& world_;
    std::function<double()> clock_;
    std::ofstream out_;
    std::string path_;
    bool open_ = false;
    bool failed_ = false;
    bool dirty_ = false;
    bool pointerActsAsTouch_ = false;
};

}  // namespace vx::app
