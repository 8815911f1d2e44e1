/*
 * Uploads RGBA pixels to a GL texture, building the mip chain on the CPU when asked. Create sets
 * size, wrapping and filters, and may be called again on the same object; Update then overwrites
 * part of level 0. Both leave the texture bound on the active unit and count an upload when pixels
 * are sent.
 */
#include "app/desktop/gl/Texture.h"

#include <algorithm>
#include <vector>

namespace vx::desktop {
namespace {

// The next smaller mip level: each pixel the mean of (up to) 2 × 2 pixels of `from`.
void HalveInto(const uint8_t* from, int w, int h, std::vector<uint8_t>& to, int& tw, int& th) {
    // Odd sizes round down, as GL expects of mip levels: 5 pixels become 2, made from columns 0 to
    // 3, and a side of 1 stays 1.
    tw = std::max(1, w / 2);
    th = std::max(1, h / 2);
    to.resize(size_t(tw) * size_t(th) * 4);
    for (int y = 0; y < th; ++y) {
        // The clamp matters for a side of 1: both samples are then row 0, so the mean still has
        // four terms.
        const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
        for (int x = 0; x < tw; ++x) {
            const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
            const uint8_t* a = from + (size_t(y0) * size_t(w) + size_t(x0)) * 4;
            const uint8_t* b = from + (size_t(y0) * size_t(w) + size_t(x1)) * 4;
            const uint8_t* c = from + (size_t(y1) * size_t(w) + size_t(x0)) * 4;
            const uint8_t* d = from + (size_t(y1) * size_t(w) + size_t(x1)) * 4;
            uint8_t* out = &to[(size_t(y) * size_t(tw) + size_t(x)) * 4];
            // The sum is an int, so four values of 255 don't overflow; adding 2 rounds to nearest,
            // as 0, 0, 1, 1 give (2 + 2) / 4 = 1.
            for (int k = 0; k < 4; ++k) out[k] = uint8_t((a[k] + b[k] + c[k] + d[k] + 2) / 4);
        }
    }
}

}  // namespace

Texture::~Texture() {
    if (id_) glDeleteTextures(1, &id_);
}

void Texture::Create(int width, int height, const uint8_t* pixels, bool mipmaps, bool repeat) {
    // A repeated Create keeps the id, so the storage is replaced under the same name.
    if (!id_) glGenTextures(1, &id_);
    width_ = width;
    height_ = height;
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps && pixels) {
        // Made here rather than by glGenerateMipmap: a software renderer builds that from a blit
        // program it compiles on first use, a large share of the window's start.
        std::vector<uint8_t> level[2];
        const uint8_t* from = pixels;
        int w = width, h = height;
        // Runs down to 1 x 1, since a mipmapped filter needs the full chain: 4 x 2 gives 2 x 1,
        // then 1 x 1. The two buffers alternate, because `from` points into the one filled last
        // and resizing that one could free it.
        for (int i = 1; w > 1 || h > 1; ++i) {
            std::vector<uint8_t>& to = level[i & 1];
            int tw = 0, th = 0;
            HalveInto(from, w, h, to, tw, th);
            glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, tw, th, 0, GL_RGBA, GL_UNSIGNED_BYTE, to.data());
            from = to.data();
            w = tw;
            h = th;
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        // Also taken when mipmaps are asked for without pixels, as there is nothing to shrink yet.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    if (pixels) ++uploads_;
}

void Texture::Update(int x, int y, int width, int height, const uint8_t* pixels) {
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    ++uploads_;
}

void Texture::Bind(int unit) const {
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, id_);
}

}  // namespace vx::desktop
