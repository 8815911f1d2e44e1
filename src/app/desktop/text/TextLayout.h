#pragma once
// Lays a text out in its rectangle (lines, word wrap, alignment, kerning) as glyph quads.
#include <cstdint>
#include <string_view>
#include <vector>

#include "app/desktop/render/DrawList.h"
#include "app/desktop/text/GlyphCache.h"

namespace vx::desktop {

// UTF-8 to code points; malformed bytes become U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view text);

// Appends the text's quads to `out`. Without a font each line becomes one faint box.
void LayoutText(const UiText& text, GlyphCache& glyphs, std::vector<UiQuad>& out);

// Width of one line of code points in pixels.
int MeasureLine(const uint32_t* begin, const uint32_t* end, int size, bool bold, GlyphCache& glyphs);

}  // namespace vx::desktop
