// vexhold_paint TEXTURES.json OUTDIR: paints every texture of TEXTURES.json into OUTDIR/NAME.png.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <stb_image_write.h>

#include "Paint.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vexhold_paint TEXTURES.json OUTDIR\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    // With exceptions turned off, malformed JSON or a file that could not be opened gives a
    // discarded value, which the check below turns into exit status 1.
    const nlohmann::json all = nlohmann::json::parse(in, nullptr, false);
    if (all.is_discarded() || !all.contains("textures") || !all["textures"].is_object()) {
        std::fprintf(stderr, "paint: %s is not a texture list\n", argv[1]);
        return 1;
    }
    std::error_code ec;
    // The error_code overload does not throw, so a directory that cannot be made shows up below as
    // failed writes.
    std::filesystem::create_directories(argv[2], ec);
    int failures = 0;
    for (const auto& [name, description] : all["textures"].items()) {
        const paint::Image image = paint::Render(description);
        const std::string path = std::string(argv[2]) + "/" + name + ".png";
        // A texture that fails is reported and counted but does not stop the loop, so one run
        // names each bad texture before exiting with 1.
        if (!image.error.empty()) {
            std::fprintf(stderr, "paint: texture %s: %s\n", name.c_str(), image.error.c_str());
            ++failures;
        } else if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
            std::fprintf(stderr, "paint: cannot write %s\n", path.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
