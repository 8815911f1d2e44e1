// vexhold_texgen PARAMS.json OUTDIR: draws every texture of PARAMS (white shapes on transparent
// ground, tinted by the image that shows them) into OUTDIR/NAME.png.
//
// A texture: {"size": N or [W, H], "shapes": [SHAPE, ...]}, with (0, 0) at the centre, x from -1
// to 1 across the width and y in the same units (so ±H/W at the top and bottom edges). Shapes: {"ring": [radius, width]}, {"dot": radius},
// {"line": [x0, y0, x1, y1, width]}. Edges are smoothed over one pixel.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

float SegmentDistance(float px, float py, float x0, float y0, float x1, float y1) {
    const float dx = x1 - x0, dy = y1 - y0;
    const float len2 = dx * dx + dy * dy;
    const float t = len2 > 0 ? std::clamp(((px - x0) * dx + (py - y0) * dy) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
}

// Coverage of a shape at a point, from its signed distance in unit-square units.
float Coverage(const nlohmann::json& shape, float x, float y, float pixel) {
    float d = 1e9f;
    if (shape.contains("ring")) {
        const auto& r = shape["ring"];
        d = std::abs(std::hypot(x, y) - r[0].get<float>()) - r[1].get<float>() / 2;
    } else if (shape.contains("dot")) {
        d = std::hypot(x, y) - shape["dot"].get<float>();
    } else if (shape.contains("line")) {
        const auto& l = shape["line"];
        d = SegmentDistance(x, y, l[0], l[1], l[2], l[3]) - l[4].get<float>() / 2;
    }
    return std::clamp(0.5f - d / pixel, 0.0f, 1.0f);
}

bool Draw(const std::string& name, const nlohmann::json& params, const std::filesystem::path& out) {
    const nlohmann::json size = params.value("size", nlohmann::json(64));
    const bool pair = size.is_array() && size.size() == 2 && size[0].is_number_integer() && size[1].is_number_integer();
    const int w = pair ? size[0].get<int>() : size.is_number_integer() ? size.get<int>() : 0;
    const int h = pair ? size[1].get<int>() : w;
    const nlohmann::json& shapes = params.value("shapes", nlohmann::json::array());
    if (w < 2 || w > 4096 || h < 2 || h > 4096 || !shapes.is_array()) {
        std::fprintf(stderr, "texgen: texture %s: size 2-4096 (or [W, H]) and a list of shapes expected\n",
                     name.c_str());
        return false;
    }
    const float pixel = 2.0f / w;
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4, 255);
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            const float x = (px + 0.5f) * pixel - 1, y = (h / 2.0f - (py + 0.5f)) * pixel;
            float a = 0;
            for (const auto& s : shapes) a = std::max(a, Coverage(s, x, y, pixel));
            rgba[(static_cast<size_t>(py) * w + px) * 4 + 3] = static_cast<unsigned char>(std::lround(a * 255));
        }
    const std::string file = (out / (name + ".png")).string();
    if (!stbi_write_png(file.c_str(), w, h, 4, rgba.data(), w * 4)) {
        std::fprintf(stderr, "texgen: cannot write %s\n", file.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vexhold_texgen PARAMS.json OUTDIR\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    const nlohmann::json params = nlohmann::json::parse(in, nullptr, false);
    if (params.is_discarded() || !params.contains("textures") || !params["textures"].is_object()) {
        std::fprintf(stderr, "texgen: %s holds no \"textures\" object\n", argv[1]);
        return 1;
    }
    std::filesystem::create_directories(argv[2]);
    int failures = 0;
    for (const auto& [name, texture] : params["textures"].items())
        if (!Draw(name, texture, argv[2])) ++failures;
    return failures == 0 ? 0 : 1;
}
