/*
 * Draws the screen layer from one vertex and one index upload per call. Draw walks the items in
 * order, turning texts into glyph quads on the way, and Append adds four vertices, six indices and
 * a state record for each quad it is given. Runs of neighbouring quads with equal state then go
 * out as single draw calls. Init must have succeeded before Draw, since it builds the programs and
 * buffers and keeps the white texture that stands for "no texture"; that pointer is not owned and
 * must outlive the pass.
 */
#include "app/desktop/render/UiPass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "app/desktop/render/Shaders.h"
#include "app/desktop/text/TextLayout.h"

namespace vx::desktop {

UiPass::~UiPass() {
    if (!vao_) return;  // never built: there may be no GL context at all
    const GLuint buffers[] = {vertexBuffer_, indexBuffer_};
    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(1, &vao_);
}

bool UiPass::Init(bool gles, const Texture* white) {
    white_ = white;
    for (int p = 0; p < kPrograms; ++p) {
        // The array index is itself the set of feature bits, so program 3 is built with both
        // defines.
        const std::string defines = std::string(p & kTextured ? "#define TEXTURED 1\n" : "") +
                                    (p & kFillColor ? "#define FILL 1\n" : "");
        if (!shaders_[p].Build("ui", shaders::kUiVertex, shaders::kUiFragment, gles, defines)) return false;
    }
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // The vertex array records this binding, so it must already be bound here; Draw relies on the
    // same record.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    // Attributes are found by member offset, but Append fills UiVertex by position, so a change to
    // the member order has to be made there too.
    const GLsizei stride = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(UiVertex, x));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(UiVertex, u));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(UiVertex, r));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(UiVertex, localX));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(UiVertex, fillMethod));
    glBindVertexArray(0);
    return true;
}

void UiPass::Append(const UiQuad& q) {
    const float fill[4] = {float(q.fill), q.fillAmount, float(q.fillOrigin), q.clockwise ? 1.0f : 0.0f};
    // Taken before the vertices are added, so the indices point at this quad's own corners: the
    // third quad has base 8 and indices 8, 9, 10, 8, 10, 11.
    const uint32_t base = uint32_t(vertices_.size());
    // Corners: top-left, top-right, bottom-right, bottom-left; `local` has y up.
    float xs[4] = {q.rect.x, q.rect.x + q.rect.w, q.rect.x + q.rect.w, q.rect.x};
    float ys[4] = {q.rect.y, q.rect.y, q.rect.y + q.rect.h, q.rect.y + q.rect.h};
    if (q.rotated)
        for (int i = 0; i < 4; ++i) xs[i] = q.corners[i].x, ys[i] = q.corners[i].y;
    const float us[4] = {q.uv.x, q.uv.x + q.uv.w, q.uv.x + q.uv.w, q.uv.x};
    const float vs[4] = {q.uv.y, q.uv.y, q.uv.y + q.uv.h, q.uv.y + q.uv.h};
    const float lx[4] = {0, 1, 1, 0}, ly[4] = {1, 1, 0, 0};
    for (int i = 0; i < 4; ++i)
        vertices_.push_back({xs[i], ys[i], us[i], vs[i], q.color.r, q.color.g, q.color.b, q.color.a, lx[i], ly[i],
                             fill[0], fill[1], fill[2], fill[3]});
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    const Texture* texture = q.texture ? q.texture : white_;
    // kColor is 0, so it adds no bit; a filled, textured quad gets 2 | 1 = 3. A quad that names
    // the white texture itself counts as untextured and can share a batch with plain ones. Texels
    // and fills may leave parts see-through, so only kColor at full alpha goes without blending.
    const int program = (q.fill != Fill::None ? kFillColor : kColor) | (texture != white_ ? kTextured : kColor);
    quadStates_.push_back({texture, Program(program), program != kColor || q.color.a < 1, q.clipped, q.clip});
}

void UiPass::Draw(const UiDraw& ui, GlyphCache& glyphs, int screenWidth, int screenHeight, PassStats& stats) {
    vertices_.clear();
    indices_.clear();
    quadStates_.clear();
    for (const UiDraw::Item& item : ui.order) {
        if (!item.isText) {
            const UiQuad& q = ui.quads[item.index];
            // Rotated quads carry their shape in `corners` and may leave `rect` empty, so the size
            // test does not apply to them.
            if (q.color.a > 0 && (q.rotated || (q.rect.w > 0 && q.rect.h > 0))) Append(q);
            continue;
        }
        const UiText& text = ui.texts[item.index];
        glyphQuads_.clear();
        LayoutText(text, glyphs, glyphQuads_);
        for (UiQuad& q : glyphQuads_) {
            q.clipped = text.clipped;
            q.clip = text.clip;
            Append(q);
        }
    }
    if (quadStates_.empty()) return;

    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(UiVertex)), vertices_.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices_.size() * sizeof(uint32_t)), indices_.data(),
                 GL_STREAM_DRAW);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // Alpha has its own source factor so that coverage adds up: 0.5 drawn over an opaque 1 stays
    // 1, where the colour factors would leave 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    const Shader* current = nullptr;
    size_t first = 0;
    while (first < quadStates_.size()) {
        // Only neighbours are merged. Joining equal states further apart would change which quad
        // lies on top.
        size_t last = first + 1;
        while (last < quadStates_.size() && quadStates_[last] == quadStates_[first]) ++last;
        const QuadState& state = quadStates_[first];
        if (state.clipped) {
            // Scissor boxes count from the bottom-left.
            const Rect& c = state.clip;
            glEnable(GL_SCISSOR_TEST);
            // With a screen height of 720, a clip at y = 100 and 50 high starts at 570 from the
            // bottom. Sizes are held at 0 or more because GL rejects a negative scissor size.
            glScissor(GLint(std::floor(c.x)), GLint(std::floor(float(screenHeight) - c.y - c.h)),
                      GLsizei(std::max(0.0f, std::ceil(c.w))), GLsizei(std::max(0.0f, std::ceil(c.h))));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        if (state.blended) glEnable(GL_BLEND);
        else glDisable(GL_BLEND);
        if (&shaders_[state.program] != current) {
            current = &shaders_[state.program];
            current->Use();
            glUniform2f(current->Uniform("uScreen"), float(screenWidth), float(screenHeight));
            glUniform1i(current->Uniform("uTexture"), 0);
        }
        state.texture->Bind(0);
        // The last argument is a byte offset into the bound index buffer: a batch starting at quad
        // 3 begins at 3 * 6 * 4 = 72.
        glDrawElements(GL_TRIANGLES, GLsizei((last - first) * 6), GL_UNSIGNED_INT,
                       (void*)(first * 6 * sizeof(uint32_t)));
        ++stats.drawCalls;
        first = last;
    }
    // A scissor box left on would also cut later clears and draws.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace vx::desktop
