/*
 * Turns asset names into GPU textures. Get answers the built-in names first, then names already
 * loaded, and only then searches the folders through Resolve and decodes the file through Load.
 * Names that failed are held in a second map with the time of their last try, so a missing file
 * does not cost a disk search on each call. Init has to run before Get, because the white texture
 * it makes is also what Get returns on failure.
 */
#include "app/desktop/render/TextureCache.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/Log.h"

namespace vx::desktop {
namespace {

namespace fs = std::filesystem;
constexpr auto kRetry = std::chrono::seconds(2);  // a file may appear later (downloads)

// Passing an error_code keeps a bad path or an unreadable folder from throwing; it counts as no
// file.
bool IsFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

}  // namespace

void TextureCache::Init() {
    const uint8_t white[4] = {255, 255, 255, 255};
    white_ = std::make_unique<Texture>();
    white_->Create(1, 1, white, false);
    white_->name = "white";
    // A soft round dot for particles, and a disc with a solid middle and a soft rim for the
    // round shadows under figures.
    particle_ = RoundTexture("particle", [](float r) { return std::pow(std::clamp(1.0f - r, 0.0f, 1.0f), 0.8f); });
    // Solid up to radius 0.55, where t reaches 1, then a smoothstep down to 0 at the rim: radius
    // 0.775 gives t = 0.5 and alpha 0.5.
    shadow_ = RoundTexture("shadow", [](float r) {
        const float t = std::clamp((1.0f - r) / 0.45f, 0.0f, 1.0f);
        return t * t * (3 - 2 * t);
    });
}

std::unique_ptr<Texture> TextureCache::RoundTexture(const char* name, float (*alphaAt)(float radius)) {
    constexpr int n = 32;
    std::vector<uint8_t> dot(n * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Pixel centres map into -1..1, so x = 0 gives -0.96875 and x = 31 gives 0.96875.
            // Corners lie beyond radius 1, where both callers' curves give 0.
            const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            uint8_t* p = &dot[size_t(y * n + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(std::lround(std::clamp(alphaAt(std::sqrt(dx * dx + dy * dy)), 0.0f, 1.0f) * 255));
        }
    auto t = std::make_unique<Texture>();
    t->Create(n, n, dot.data(), true);
    t->name = name;
    return t;
}

std::string TextureCache::Resolve(const std::string& name) const {
    if (IsFile(name)) return name;
    const bool hasExtension = fs::path(name).has_extension();
    for (const std::string& folder : folders_) {
        for (const char* sub : {"/textures/", "/"}) {
            const std::string base = folder + sub + name;
            // The extension list is tried even when this test fails, so a name with a dot in it,
            // such as "wall.v2", can still find "wall.v2.png".
            if (hasExtension && IsFile(base)) return base;
            for (const char* ext : {".png", ".jpg", ".jpeg", ".tga", ".bmp"})
                if (IsFile(base + ext)) return base + ext;
        }
    }
    return {};
}

std::unique_ptr<Texture> TextureCache::Load(const std::string& path, const std::string& name) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        Log::Error("texture \"{}\": cannot read {}: {}", name, path, stbi_failure_reason());
        return nullptr;
    }
    auto t = std::make_unique<Texture>();
    t->Create(w, h, pixels, true, true);
    t->name = name;
    stbi_image_free(pixels);
    return t;
}

const Texture* TextureCache::Get(const std::string& name) {
    if (name.empty() || name == "white") return white_.get();
    if (name == "particle") return particle_.get();
    if (name == "shadow") return shadow_.get();
    if (auto it = textures_.find(name); it != textures_.end()) return it->second.get();

    const auto now = std::chrono::steady_clock::now();
    auto missing = missing_.find(name);
    // The fallback is not stored in textures_, so a caller has to ask by name again to pick up a
    // file that appears later.
    if (missing != missing_.end() && now - missing->second.lastTry < kRetry) return white_.get();
    const std::string path = Resolve(name);
    std::unique_ptr<Texture> t = path.empty() ? nullptr : Load(path, name);
    if (!t) {
        if (missing == missing_.end()) {
            if (path.empty()) Log::Error("texture \"{}\" not found; drawing a plain quad instead", name);
            missing_[name] = {now};
        } else {
            missing->second.lastTry = now;
        }
        return white_.get();
    }
    missing_.erase(name);
    return (textures_[name] = std::move(t)).get();
}

const Texture* TextureCache::Put(const std::string& name, int width, int height, const uint8_t* pixels) {
    // An existing Texture object is refilled rather than replaced, so pointers handed out earlier
    // for this name stay valid and show the new pixels.
    auto& slot = textures_[name];
    if (!slot) slot = std::make_unique<Texture>();
    slot->Create(width, height, pixels, true, true);
    slot->name = name;
    missing_.erase(name);
    return slot.get();
}

uint64_t TextureCache::uploads() const {
    uint64_t n = 0;
    for (const auto& [name, t] : textures_) n += t->uploads();
    return n;
}

}  // namespace vx::desktop
