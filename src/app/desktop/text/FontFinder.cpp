#include "app/desktop/text/FontFinder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace vx::desktop {
namespace {

namespace fs = std::filesystem;

bool IsFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

std::string AskFontconfig(bool bold) {
    const char* command = bold ? "fc-match -f '%{file}' 'DejaVu Sans:style=Bold' 2>/dev/null"
                               : "fc-match -f '%{file}' 'DejaVu Sans' 2>/dev/null";
    FILE* pipe = popen(command, "r");
    if (!pipe) return {};
    std::string out;
    char buffer[512];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    pclose(pipe);
    // fc-match always answers something; only a DejaVu file will do.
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
    for (auto it = fs::recursive_directory_iterator("/usr/share/fonts", ec); !ec && it != fs::end(it);
         it.increment(ec))
        if (it->path().filename() == file) return it->path().string();
    return {};
}

}  // namespace vx::desktop
