/*
 * Turns a UiText into positioned quads. LayoutText decodes the string, splits it into lines,
 * measures them, places the block vertically and then walks a pen along each line. MeasureLine and
 * the drawing loop add kerning and advances in the same way, and must stay alike for centred and
 * right-aligned text to land where it was measured. Both pull glyphs from the GlyphCache, so even
 * measuring can render new ones.
 */
#include "app/desktop/text/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace vx::desktop {

std::vector<uint32_t> DecodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const uint8_t c = uint8_t(s[i]);
        // Count of continuation bytes announced by the lead byte; -1 marks a byte that cannot
        // start a sequence.
        const int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        // Strips the length bits from the lead byte. For C3 A9 this leaves 3, and the loop makes 3
        // << 6 | 0x29 = 0xE9.
        uint32_t cp = c & (0x7Fu >> std::max(extra, 0));
        // The length test keeps a sequence cut off at the end of the string from being read past
        // it.
        bool good = extra >= 0 && i + size_t(extra) < s.size();
        for (int k = 1; good && k <= extra; ++k) {
            const uint8_t next = uint8_t(s[i + size_t(k)]);
            good = (next & 0xC0) == 0x80;
            cp = cp << 6 | (next & 0x3F);
        }
        out.push_back(good ? cp : 0xFFFDu);
        // After an error only one byte is skipped, so in C3 41 the letter A still comes through
        // after the U+FFFD.
        i += good ? size_t(extra) + 1 : 1;
    }
    return out;
}

int MeasureLine(const uint32_t* begin, const uint32_t* end, int size, bool bold, GlyphCache& glyphs) {
    int width = 0;
    uint32_t previous = 0;
    for (const uint32_t* p = begin; p != end; ++p) {
        if (previous) width += glyphs.Kerning(previous, *p, size, bold);
        width += glyphs.Get(*p, size, bold).advance;
        previous = *p;
    }
    return width;
}

void LayoutText(const UiText& text, GlyphCache& glyphs, std::vector<UiQuad>& out) {
    const int size = std::max(1, int(std::lround(text.size)));
    const std::vector<uint32_t> cps = DecodeUtf8(text.text);
    if (cps.empty()) return;

    // Break into lines: at '\n', and before a word that would leave the rectangle.
    struct Line {
        size_t begin, end;
        int width;
    };
    std::vector<Line> lines;
    const uint32_t* data = cps.data();
    size_t start = 0;
    // The test includes the end position, so "a\n" gives two lines, the second one empty.
    while (start <= cps.size()) {
        size_t stop = start;
        while (stop < cps.size() && cps[stop] != '\n') ++stop;
        size_t lineStart = start;
        if (text.wrap && text.rect.w > 0) {
            size_t lastBreak = lineStart;
            // Runs up to and including stop, so the last word is measured as well.
            for (size_t i = lineStart; i <= stop; ++i) {
                if (i != stop && cps[i] != ' ') continue;
                if (MeasureLine(data + lineStart, data + i, size, text.bold, glyphs) > text.rect.w &&
                    lastBreak > lineStart) {
                    lines.push_back({lineStart, lastBreak, 0});
                    lineStart = lastBreak + 1;  // drop the space at the break
                }
                lastBreak = i;
            }
        }
        lines.push_back({lineStart, stop, 0});
        start = stop + 1;
    }
    for (Line& l : lines) l.width = MeasureLine(data + l.begin, data + l.end, size, text.bold, glyphs);

    const FontMetrics m = glyphs.Metrics(size, text.bold);
    // The last line counts by its glyph height, not its skip: three lines with skip 23, ascent 16
    // and descent -4 make 2 * 23 + 20 = 66.
    const float total = float(lines.size() - 1) * m.lineSkip + float(m.ascent - m.descent);
    float top = text.rect.y;
    if (text.vAlign == VAlign::Middle) top += (text.rect.h - total) * 0.5f;
    if (text.vAlign == VAlign::Bottom) top += text.rect.h - total;
    top = std::round(top);

    for (const Line& l : lines) {
        float x = text.rect.x;
        if (text.hAlign == HAlign::Center) x += (text.rect.w - float(l.width)) * 0.5f;
        if (text.hAlign == HAlign::Right) x += text.rect.w - float(l.width);
        int pen = int(std::round(x));
        if (!glyphs.available()) {
            if (l.width > 0) {
                UiQuad box;
                box.rect = {float(pen), top, float(l.width), float(m.ascent - m.descent)};
                box.color = text.color;
                box.color.a *= 0.35f;
                out.push_back(box);
            }
        } else {
            uint32_t previous = 0;
            for (size_t i = l.begin; i < l.end; ++i) {
                if (previous) pen += glyphs.Kerning(previous, cps[i], size, text.bold);
                const Glyph& g = glyphs.Get(cps[i], size, text.bold);
                if (g.page) {
                    UiQuad q;
                    q.rect = {float(pen + g.offsetX), top + float(g.offsetY), float(g.width), float(g.height)};
                    q.uv = {g.u0, g.v0, g.u1 - g.u0, g.v1 - g.v0};
                    q.color = text.color;
                    q.texture = g.page;
                    out.push_back(q);
                }
                // Advances even when there was no quad, which is how spaces take up room.
                pen += g.advance;
                previous = cps[i];
            }
        }
        top += float(m.lineSkip);
    }
}

}  // namespace vx::desktop
