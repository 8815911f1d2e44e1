#pragma once
// Paints flat UI art (panels, buttons, stars, icons, glows) from shape descriptions: each layer
// is a shape with a fill and an optional inner outline, edges smoothed by their signed distance.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace paint {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows from the top
    std::string error;          // empty when the image was painted
};

Image Render(const nlohmann::json& description);

}  // namespace paint
