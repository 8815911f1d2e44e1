#pragma once
// Glyphs rendered once by SDL2_ttf and packed into atlas pages; only glyphs not seen before are
// sent to the GPU.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/desktop/gl/Texture.h"

typedef struct _TTF_Font TTF_Font;

namespace vx::desktop {

struct Glyph {
    const Texture* page = nullptr;  // null: nothing to draw (space, missing glyph)
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    int offsetX = 0, offsetY = 0;  // from the pen position and the line top
    int width = 0, height = 0;
    int advance = 0;
};

struct FontMetrics {
    int ascent = 0, descent = 0, lineSkip = 0;
};

class GlyphCache {
public:
    GlyphCache();
    ~GlyphCache();
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    // Finds the fonts; false (with one error in the log) when there is none.
    bool Init();
    bool available() const { return !regularPath_.empty(); }

    const Glyph& Get(uint32_t codepoint, int pixelSize, bool bold);
    int Kerning(uint32_t previous, uint32_t codepoint, int pixelSize, bool bold);
    FontMetrics Metrics(int pixelSize, bool bold);

    size_t glyphCount() const { return glyphs_.size(); }
    size_t pageCount() const { return pages_.size(); }
    uint64_t uploads() const;

private:
    struct Page {
        std::unique_ptr<Texture> texture;
        int shelfX = 0, shelfY = 0, shelfHeight = 0;
    };
    TTF_Font* Font(int pixelSize, bool bold);
    Glyph Render(uint32_t codepoint, int pixelSize, bool bold);
    bool Place(int w, int h, Page*& page, int& x, int& y);

    std::string regularPath_, boldPath_;
    std::unordered_map<uint64_t, TTF_Font*> fonts_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::vector<Page> pages_;
};

}  // namespace vx::desktop
