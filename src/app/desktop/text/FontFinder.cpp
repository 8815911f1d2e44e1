/*
 * Finds a DejaVu Sans file by trying sources in a fixed order and returning the first path that is
 * a regular file. FindFont looks at the environment override, then AskFontconfig, then a list of
 * known folders, and last walks a whole font tree. An override that is set settles the answer
 * alone: if it names no file the result is empty and the later steps don't run.
 */
#include "app/desktop/text/FontFinder.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <filesystem>

namespace vx::desktop {
namespace {

namespace fs = std::filesystem;

bool IsFile(const std::string& path) {
    // The error_code overload turns an unreadable path into false instead of an exception.
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

// Through fontconfig's library: the same answer fc-match gives, without starting a process.
std::string AskFontconfig(bool bold) {
    if (!FcInit()) return {};
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(bold ? "DejaVu Sans:style=Bold" : "DejaVu Sans"));
    if (!pattern) return {};
    // FcFontMatch expects a pattern that has already been through both substitutions.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string out;
    FcChar8* file = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
        out = reinterpret_cast<const char*>(file);
    // The file string belongs to the match, so it is copied into out before the patterns are
    // destroyed.
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    // Fontconfig always answers something; only a DejaVu file will do.
    return out.find("DejaVuSans") != std::string::npos && IsFile(out) ? out : std::string();
}

}  // namespace

std::string FindFont(bool bold) {
    const std::string file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    if (const char* forced = std::getenv("VEXHOLD_FONT"); forced && *forced) return IsFile(forced) ? forced : "";
    if (std::string found = AskFontconfig(bold); !found.empty()) return found;
    const char* folders[] = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/TTF", "/usr/share/fonts/dejavu",
                             "/usr/local/share/fonts", "/usr/share/fonts"};
    for (const char* folder : folders)
        if (IsFile(std::string(folder) + "/" + file)) return std::string(folder) + "/" + file;
    std::error_code ec;
    // With ec passed to each step, a folder that cannot be opened ends the walk instead of
    // throwing.
    for (auto it = fs::recursive_directory_iterator("/usr/share/fonts", ec); !ec && it != fs::end(it);
         it.increment(ec))
        if (it->path().filename() == file) return it->path().string();
    return {};
}

}  // namespace vx::desktop
