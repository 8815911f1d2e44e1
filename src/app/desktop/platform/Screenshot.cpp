/*
 * Saves pixels as a PNG through stb, working on a copy so that the caller's alpha values stay as
 * they were.
 */
#include "app/desktop/platform/Screenshot.h"

#include <stb_image_write.h>

#include "engine/Log.h"

namespace vx::desktop {

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    std::vector<uint8_t> opaque = rgba;
    for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
    // Rows are width * 4 bytes without padding, so `rgba` must hold width * height * 4 bytes.
    if (!stbi_write_png(path.c_str(), width, height, 4, opaque.data(), width * 4)) {
        Log::Error("screenshot: cannot write {}", path);
        return false;
    }
    Log::Info("screenshot: {} ({} x {})", path, width, height);
    return true;
}

}  // namespace vx::desktop
