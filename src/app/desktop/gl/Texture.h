#pragma once
#include <cstdint>
#include <string>

#include "app/desktop/gl/Gl.h"

namespace vx::desktop {

// An RGBA texture on the GPU. Rows are stored top row first, so texture coordinate v = 0 is the
// top of the image.
class Texture {
public:
    Texture() = default;
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // `pixels` may be null (contents undefined until Update). Mipmaps suit textures seen at a
    // distance; atlases that change piece by piece go without.
    void Create(int width, int height, const uint8_t* pixels, bool mipmaps, bool repeat = false);
    // Replaces a sub-rectangle (RGBA rows, top first).
    void Update(int x, int y, int width, int height, const uint8_t* pixels);
    void Bind(int unit = 0) const;

    int width() const { return width_; }
    int height() const { return height_; }
    GLuint id() const { return id_; }
    bool valid() const { return id_ != 0; }
    // Times the pixels were sent to the GPU; lets tests see that unchanged data is not re-sent.
    uint64_t uploads() const { return uploads_; }

    std::string name;  // the asset it came from, for messages
    bool standIn = false;  // drawn in place of an asset that could not be loaded

private:
    GLuint id_ = 0;
    int width_ = 0, height_ = 0;
    uint64_t uploads_ = 0;
};

}  // namespace vx::desktop
