#pragma once
// Textures by asset name, each loaded from disk and sent to the GPU once. A name that cannot be
// loaded logs one error and draws as a plain (white, tinted) quad.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/desktop/gl/Texture.h"

namespace vx::desktop {

class TextureCache {
public:
    // Makes the built-in textures; needs a current GL context.
    void Init();
    // Folders searched for "NAME.png" / ".jpg" (after `textures/` below each).
    void SetSearchFolders(std::vector<std::string> folders) { folders_ = std::move(folders); }

    // Empty name or "white": the plain white texture.
    const Texture* Get(const std::string& name);
    // A texture made by the program (pixels RGBA, top row first); replaces one of the same name.
    const Texture* Put(const std::string& name, int width, int height, const uint8_t* pixels);

    const Texture* white() const { return white_.get(); }
    const Texture* particle() const { return particle_.get(); }
    size_t size() const { return textures_.size(); }
    uint64_t uploads() const;

private:
    std::string Resolve(const std::string& name) const;
    std::unique_ptr<Texture> Load(const std::string& path, const std::string& name);
    static std::unique_ptr<Texture> RoundTexture(const char* name, float (*alphaAt)(float radius));

    std::vector<std::string> folders_;
    std::unordered_map<std::string, std::unique_ptr<Texture>> textures_;
    struct Missing {
        std::chrono::steady_clock::time_point lastTry;
    };
    std::unordered_map<std::string, Missing> missing_;
    std::unique_ptr<Texture> white_, particle_, shadow_;
};

}  // namespace vx::desktop
