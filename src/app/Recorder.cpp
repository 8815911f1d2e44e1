/*
 * Writes the inputs fed to the game as timed script lines, and reads the settings lines of such a
 * script back. Open writes the settings and hooks one listener into Input, Gamepad and UiSystem;
 * from then on an input passes through Fed, which words it as a command, to Line, which puts the
 * clock's time in front. BeforeFrame and AfterFrame belong around every frame, and Close ends the
 * script. open_ gates all writing, while failed_ keeps an error until Close reports it.
 */
#include "app/Recorder.h"

#include <charconv>
#include <cmath>
#include <filesystem>

#include "engine/Log.h"
#include "engine/Value.h"
#include "engine/World.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"

namespace vx::app {
namespace {

// The shortest text that reads back as exactly this number, so a replay feeds the same bits.
std::string Number(double v) {
    // The shortest form of a double takes at most 24 characters, so the buffer cannot run out.
    // to_chars ignores the locale and writes a dot as the decimal sign.
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}
// Widening is exact, so 0.1f is written as 0.10000000149011612 and narrows back to the same float.
std::string Number(float v) { return Number(static_cast<double>(v)); }

// A name with spaces, quotes or a leading '#' is written as a JSON string, as scripts read it.
std::string Token(std::string_view text) {
    // Empty text is not plain: it must become "" or the command would lose its argument.
    bool plain = !text.empty() && text.front() != '#';
    // The cast keeps UTF-8 bytes above 127 from turning negative and counting as control
    // characters.
    for (const char ch : text) plain = plain && ch != '"' && ch != '\\' && static_cast<unsigned char>(ch) > ' ';
    if (plain) return std::string(text);
    return Json(std::string(text)).dump();
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// True only when the whole text is one number: "12x" and empty text fail.
template <class T>
bool Read(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, out);
    return r.ec == std::errc() && r.ptr == end;
}

}  // namespace

RecordedRun ReadRecordedRun(std::string_view script, std::vector<std::string>& errors) {
    RecordedRun run;
    int lineNo = 0;
    size_t pos = 0;
    while (pos < script.size()) {
        // A last line without a newline ends at the end of the text.
        const size_t nl = std::min(script.find('\n', pos), script.size());
        std::string_view line = Trim(script.substr(pos, nl - pos));
        pos = nl + 1;
        ++lineNo;
        // "#!/..." is an interpreter line, not a setting.
        if (line.substr(0, 2) != "#!" || line.substr(0, 3) == "#!/") continue;
        line = Trim(line.substr(2));
        const size_t space = line.find(' ');
        const std::string_view name = line.substr(0, space);
        const std::string_view value = space == std::string_view::npos ? std::string_view() : Trim(line.substr(space + 1));
        // A bad setting is reported and its field stays as it was; reading goes on with the next
        // line. For a repeated setting the last good value wins, while prefs add up.
        auto fail = [&](const std::string& why) {
            errors.push_back("script line " + std::to_string(lineNo) + ": " + why);
        };
        if (name == "seed") {
            uint64_t seed = 0;
            if (Read(value, seed)) run.seed = seed;
            else fail("#! seed: expected a whole number, got '" + std::string(value) + "'");
        } else if (name == "fps") {
            double fps = 0;
            if (Read(value, fps) && std::isfinite(fps) && fps >= 1 && fps <= 10000) run.fps = fps;
            else fail("#! fps: expected a number from 1 to 10000, got '" + std::string(value) + "'");
        } else if (name == "screen") {
            const size_t gap = value.find(' ');
            int w = 0, h = 0;
            // Both sizes must parse and lie in range before either is stored, so width and height
            // are set together or not at all.
            if (gap != std::string_view::npos && Read(value.substr(0, gap), w) && Read(Trim(value.substr(gap + 1)), h) &&
                w >= 160 && w <= 16384 && h >= 100 && h <= 16384) {
                run.width = w;
                run.height = h;
            } else {
                fail("#! screen: expected WIDTH HEIGHT (160-16384, 100-16384), got '" + std::string(value) + "'");
            }
        } else if (name == "scene") {
            if (value.empty()) fail("#! scene: expected a scene name");
            else run.scene = std::string(value);
        } else if (name == "pref") {
            // Empty text already fails the search for '=', so front() is not reached on it. "KEY="
            // passes, with an empty value.
            if (value.find('=') == std::string_view::npos || value.front() == '=')
                fail("#! pref: expected KEY=VALUE, got '" + std::string(value) + "'");
            else run.prefs.emplace_back(value);
        } else {
            fail("unknown setting '#! " + std::string(name) + "' (seed, fps, screen, scene, pref)");
        }
    }
    return run;
}

Recorder::Recorder(World& world, std::function<double()> clock) : world_(world), clock_(std::move(clock)) {}

// The listeners hold `this`, so they must go before the object does. The World has to outlive the
// recorder, and without Close the script gets no "quit" line.
Recorder::~Recorder() {
    Detach();
    if (open_) out_.close();
}

bool Recorder::Open(const std::string& path, const RecordedRun& run) {
    path_ = path;
    std::error_code ec;
    // With an error code the test does not throw; if it cannot tell, opening the file decides.
    if (std::filesystem::is_directory(path, ec)) {
        Log::Error("--record: '{}' is a folder, not a file; this run is not recorded", path);
        failed_ = true;
        return false;
    }
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_) {
        Log::Error("--record: cannot write '{}'; this run is not recorded", path);
        failed_ = true;
        return false;
    }
    open_ = true;
    out_ << "# vexhold input recording: replay with  vexhold --headless --script FILE\n";
    if (run.seed) out_ << "#! seed " << *run.seed << "\n";
    if (run.fps) out_ << "#! fps " << Number(*run.fps) << "\n";
    else out_ << "# frames took their measured time (no --fps): a replay at a fixed rate may differ\n";
    if (run.width && run.height) out_ << "#! screen " << *run.width << " " << *run.height << "\n";
    if (!run.scene.empty()) out_ << "#! scene " << run.scene << "\n";
    for (const std::string& pref : run.prefs) out_ << "#! pref " << pref << "\n";
    // Makes the first AfterFrame flush the settings even when no input has come yet.
    dirty_ = true;

    Input& input = world_.GetSystem<Input>();
    // The starting value for BeforeFrame, which writes a line only when the setting differs from
    // it.
    pointerActsAsTouch_ = input.settings.pointerActsAsTouch;
    auto fed = [this](const FedInput& in) { Fed(in); };
    input.SetFeedListener(fed);
    world_.GetSystem<Gamepad>().SetFeedListener(fed);
    world_.GetSystem<UiSystem>().SetFeedListener(fed);
    return true;
}

// Does nothing once open_ is false, so callers detach first and clear open_ afterwards. A system
// that is not found is skipped.
void Recorder::Detach() {
    if (!open_) return;
    if (auto* input = world_.FindSystem<Input>()) input->SetFeedListener(nullptr);
    if (auto* pad = world_.FindSystem<Gamepad>()) pad->SetFeedListener(nullptr);
    if (auto* ui = world_.FindSystem<UiSystem>()) ui->SetFeedListener(nullptr);
}

// At 1.5 s the command "touch-up 0" becomes the line "1.5 touch-up 0".
void Recorder::Line(const std::string& command) {
    if (!open_) return;
    out_ << Number(clock_()) << ' ' << command << '\n';
    dirty_ = true;
}

void Recorder::Fed(const FedInput& in) {
    // Inside a frame the game feeds itself (a pad button taps the focused control): the input
    // that caused it was written already.
    if (world_.InFrame()) return;
    using K = FedInput::Kind;
    const std::string xy = Number(in.position.x) + " " + Number(in.position.y);
    const std::string id = std::to_string(in.id);
    // Button 0 is left out, since the script's pointer commands take 0 when none is given; button
    // 1 adds " 1".
    const std::string button = in.id == 0 ? "" : " " + id;
    switch (in.kind) {
        case K::TouchDown: return Line("touch-down " + id + " " + xy);
        case K::TouchMove: return Line("touch-move " + id + " " + xy);
        case K::TouchUp: return Line("touch-up " + id);
        case K::TouchCancel: return Line("touch-cancel " + id);
        case K::PointerDown: return Line("pointer-down " + xy + button);
        case K::PointerUp: return Line("pointer-up " + xy + button);
        case K::PointerMove: return Line("pointer-move " + xy);
        case K::KeyDown: return Line("key-down " + Token(in.name));
        case K::KeyUp: return Line("key-up " + Token(in.name));
        case K::ScreenSize:
            return Line("screen-size " + std::to_string(int(in.position.x)) + " " + std::to_string(int(in.position.y)));
        case K::Background: return Line(in.value != 0 ? "background" : "foreground");
        case K::PadAxis: return Line("pad-axis " + in.name + " " + Number(in.value));
        case K::PadButton: return Line("pad-button " + in.name + (in.value != 0 ? " down" : " up"));
        case K::PadRelease: return Line("pad-release");
        case K::UiPress: return Line("press " + Token(in.name));
        case K::UiRelease: return Line("release " + Token(in.name));
        case K::UiClick: return Line("click " + Token(in.name));
    }
}

// The setting is a plain field that no listener reports, so it is compared with the last known
// value once per frame.
void Recorder::BeforeFrame() {
    if (!open_) return;
    const bool now = world_.GetSystem<Input>().settings.pointerActsAsTouch;
    if (now == pointerActsAsTouch_) return;
    pointerActsAsTouch_ = now;
    Line(std::string("pointer-touch ") + (now ? "on" : "off"));
}

// Frames without new lines skip the flush. A stream error stays set, so a write that failed
// earlier in the frame shows here too.
void Recorder::AfterFrame() {
    if (!open_ || !dirty_) return;
    out_.flush();
    dirty_ = false;
    if (!out_ && !failed_) {
        Log::Error("--record: writing '{}' failed; the recording stops here", path_);
        failed_ = true;
        Detach();
        open_ = false;
    }
}

// The "quit" line and Detach both need open_ still true. Flushing before the test brings out
// errors of buffered writes. A second call writes nothing and returns the same result.
bool Recorder::Close() {
    if (open_) {
        Line("quit");
        Detach();
        out_.flush();
        if (!out_ && !failed_) {
            Log::Error("--record: writing '{}' failed; the recording is incomplete", path_);
            failed_ = true;
        }
        out_.close();
        open_ = false;
    }
    return !failed_;
}

}  // namespace vx::app
