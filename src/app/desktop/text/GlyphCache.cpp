/*
 * Renders glyphs on demand and packs them into square atlas textures, remembering each result by
 * code point, size and weight. On a miss, Get calls Render, which takes a font from Font, crops
 * the bitmap to its ink, lets Place reserve room on a page and uploads that rectangle. Init has to
 * find a regular font first; without one, or after a font fails to open, available() is false and
 * sizes are estimated. Each drawable glyph points to a texture owned by pages_, so it must not
 * outlive the cache.
 */
#include "app/desktop/text/GlyphCache.h"

#include <SDL_ttf.h>

#include <algorithm>

#include "app/desktop/text/FontFinder.h"
#include "engine/Log.h"

namespace vx::desktop {
namespace {

constexpr int kPageSize = 1024;
constexpr int kPadding = 1;  // keeps neighbours out of linear filtering
// Sizes are clamped before they enter a key, so 300 and 256 share one font and one set of glyphs.
constexpr int kMinSize = 4, kMaxSize = 256;

// The weight takes the lowest bit: size 12 gives 24 for regular and 25 for bold.
uint64_t FontKey(int size, bool bold) { return uint64_t(size) << 1 | uint64_t(bold); }
// The font part is at most 513 after clamping, so it cannot reach the code point in the upper 32
// bits.
uint64_t GlyphKey(uint32_t cp, int size, bool bold) { return uint64_t(cp) << 32 | FontKey(size, bold); }

}  // namespace

GlyphCache::GlyphCache() = default;

GlyphCache::~GlyphCache() {
    // Fonts must be closed while SDL_ttf is still running, hence before TTF_Quit.
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    if (TTF_WasInit()) TTF_Quit();
}

bool GlyphCache::Init() {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Log::Error("text: SDL_ttf does not start ({}); texts are drawn as plain boxes", TTF_GetError());
        return false;
    }
    regularPath_ = FindFont(false);
    boldPath_ = FindFont(true);
    if (regularPath_.empty()) {
        Log::Error("text: no DejaVu Sans font found (install fonts-dejavu-core); texts are drawn as plain boxes");
        return false;
    }
    // Without a bold file, bold text uses the regular face but is still cached under its own keys.
    if (boldPath_.empty()) boldPath_ = regularPath_;
    Log::Info("text: font {}", regularPath_);
    return true;
}

TTF_Font* GlyphCache::Font(int size, bool bold) {
    size = std::clamp(size, kMinSize, kMaxSize);
    const uint64_t key = FontKey(size, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont((bold ? boldPath_ : regularPath_).c_str(), size);
    if (!font) {
        Log::Error("text: cannot open {} at {} px: {}", bold ? boldPath_ : regularPath_, size, TTF_GetError());
        regularPath_.clear();  // one error, then stand-ins
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    fonts_[key] = font;
    return font;
}

FontMetrics GlyphCache::Metrics(int size, bool bold) {
    TTF_Font* font = available() ? Font(size, bold) : nullptr;
    // Estimates with the descent negative, as SDL_ttf reports it: size 20 gives ascent 16, descent
    // -4 and line skip 23.
    if (!font) return {size * 4 / 5, -size / 5, size + size / 6};
    return {TTF_FontAscent(font), TTF_FontDescent(font), TTF_FontLineSkip(font)};
}

int GlyphCache::Kerning(uint32_t previous, uint32_t codepoint, int size, bool bold) {
    TTF_Font* font = available() ? Font(size, bold) : nullptr;
    return font ? TTF_GetFontKerningSizeGlyphs32(font, previous, codepoint) : 0;
}

const Glyph& GlyphCache::Get(uint32_t codepoint, int size, bool bold) {
    size = std::clamp(size, kMinSize, kMaxSize);
    const uint64_t key = GlyphKey(codepoint, size, bold);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    // A glyph that failed to render is stored too, so it isn't tried again. References to the
    // entries stay valid when the map grows.
    return glyphs_.emplace(key, Render(codepoint, size, bold)).first->second;
}

Glyph GlyphCache::Render(uint32_t codepoint, int size, bool bold) {
    Glyph g;
    TTF_Font* font = available() ? Font(size, bold) : nullptr;
    if (!font) {
        g.advance = size * 11 / 20;
        return g;
    }
    int minX, maxX, minY, maxY, advance;
    if (TTF_GlyphMetrics32(font, codepoint, &minX, &maxX, &minY, &maxY, &advance) != 0) return g;
    // Set before rendering, so a glyph whose bitmap fails still moves the pen.
    g.advance = advance;
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font, codepoint, SDL_Color{255, 255, 255, 255});
    if (!rendered) return g;
    // On a little-endian machine this format lies in memory as R, G, B, A, which is why alpha is
    // read at byte 3 below.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(rendered);
    if (!surface) return g;

    // Crop to the inked pixels; the offset keeps the placement the font gave.
    const auto* pixels = static_cast<const uint8_t*>(surface->pixels);
    // The box starts inside out; a bitmap without ink leaves right below left, and the glyph keeps
    // only its advance.
    int left = surface->w, right = -1, top = surface->h, bottom = -1;
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x)
            if (pixels[y * surface->pitch + x * 4 + 3] != 0) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right >= left) {
        const int w = right - left + 1, h = bottom - top + 1;
        std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* out = &rgba[(size_t(y) * w + x) * 4];
                out[0] = out[1] = out[2] = 255;
                out[3] = pixels[(top + y) * surface->pitch + (left + x) * 4 + 3];
            }
        Page* page = nullptr;
        int px = 0, py = 0;
        if (Place(w, h, page, px, py)) {
            page->texture->Update(px, py, w, h, rgba.data());
            g.page = page->texture.get();
            g.u0 = float(px) / kPageSize, g.v0 = float(py) / kPageSize;
            g.u1 = float(px + w) / kPageSize, g.v1 = float(py + h) / kPageSize;
            g.offsetX = left, g.offsetY = top;
            g.width = w, g.height = h;
        }
    }
    SDL_FreeSurface(surface);
    return g;
}

bool GlyphCache::Place(int w, int h, Page*& page, int& x, int& y) {
    // Checked before a page is touched, or an oversized glyph would open a new page and still not
    // fit. The largest side accepted is 1023.
    if (w + kPadding > kPageSize || h + kPadding > kPageSize) return false;
    // This test also moves the page's cursor. With shelfX 1000 and w 30, 1031 exceeds 1024, so a
    // new shelf starts below the current one.
    auto fits = [&](Page& p) {
        if (p.shelfX + w + kPadding > kPageSize) {  // next shelf
            p.shelfY += p.shelfHeight + kPadding;
            p.shelfX = 0;
            p.shelfHeight = 0;
        }
        return p.shelfY + h + kPadding <= kPageSize;
    };
    // Only the last page is tried; room left on earlier pages is not used again.
    if (pages_.empty() || !fits(pages_.back())) {
        Page p;
        p.texture = std::make_unique<Texture>();
        std::vector<uint8_t> clear(size_t(kPageSize) * kPageSize * 4, 0);
        // Transparent white rather than black, so filtering at a glyph's edge fades the alpha
        // without darkening the colour.
        for (size_t i = 0; i < clear.size(); i += 4) clear[i] = clear[i + 1] = clear[i + 2] = 255;
        p.texture->Create(kPageSize, kPageSize, clear.data(), false);
        p.texture->name = "glyphs";
        pages_.push_back(std::move(p));
        if (!fits(pages_.back())) return false;
    }
    // This pointer is good only until pages_ grows. Glyphs keep the texture pointer instead, which
    // stays put when pages move.
    page = &pages_.back();
    x = page->shelfX;
    y = page->shelfY;
    page->shelfX += w + kPadding;
    page->shelfHeight = std::max(page->shelfHeight, h);
    return true;
}

uint64_t GlyphCache::uploads() const {
    uint64_t n = 0;
    for (const Page& p : pages_) n += p.texture->uploads();
    return n;
}

}  // namespace vx::desktop
