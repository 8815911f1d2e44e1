/*
 * Copies what a world shows into the draw lists of a Frame. Read takes the environment, then the
 * cameras, world objects and GUI textures from the render world, then the canvases, open lists and
 * immediate GUI from the UI system. The screen steps add to one shared list, so their call order
 * decides what lies on top. Asset names become textures here through the renderer's cache, and
 * screen positions counted from the bottom are turned to count from the top. Between calls the
 * reader keeps just the mesh names it has already reported.
 */
#include "app/desktop/scene/SceneReader.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/desktop/render/Renderer.h"
#include "app/desktop/text/TextLayout.h"
#include "engine/Entity.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/GUITexture.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace vx::desktop {
namespace {

// 3D text is rasterised at this size and scaled into the world.
constexpr int kWorldTextPixels = 48;
constexpr int kDefaultGuiFontSize = 14;

// The position in kNames is cast straight to Primitive, so the two orders must match. On an
// unknown name `out` is left as it was and the caller has to choose a shape.
bool PrimitiveOf(const std::string& name, Primitive& out) {
    static const char* kNames[] = {"cube", "sphere", "cylinder", "capsule", "plane", "quad", "cone", "wedge"};
    for (int i = 0; i < int(std::size(kNames)); ++i)
        if (name == kNames[i]) {
            out = Primitive(i);
            return true;
        }
    return false;
}

ClearMode ClearOf(CameraClearFlags f) {
    switch (f) {
        case CameraClearFlags::Skybox: return ClearMode::Sky;
        case CameraClearFlags::SolidColor: return ClearMode::Color;
        case CameraClearFlags::DepthOnly: return ClearMode::Depth;
        case CameraClearFlags::Nothing: return ClearMode::Nothing;
    }
    // Reached only by a value outside the named flags.
    return ClearMode::Sky;
}

Fill FillOf(FillMethod m) {
    switch (m) {
        case FillMethod::None: return Fill::None;
        case FillMethod::Horizontal: return Fill::Horizontal;
        case FillMethod::Vertical: return Fill::Vertical;
        case FillMethod::Radial360: return Fill::Radial;
    }
    return Fill::None;
}

// Relies on anchors being numbered row by row with three to a row, and on HAlign and VAlign
// counting in the same directions: anchor 5 gives column 2, row 1.
void AlignmentOf(TextAnchor a, HAlign& h, VAlign& v) {
    const int i = int(a);
    h = HAlign(i % 3);
    v = VAlign(i / 3);
}

// Screen pixels (origin bottom-left) to GUI pixels (origin top-left).
Vec2 Flip(const Vec2& p, int height) { return {p.x, float(height) - p.y}; }
// The incoming y is the lower edge and the outgoing y the upper one, so the height is subtracted
// too: y = 100, height 50 on a 720 screen gives 570.
Rect FlipRect(const vx::Rect& r, int height) { return {r.x, float(height) - r.y - r.height, r.width, r.height}; }

// Shrinks a quad about its centre to the texture's aspect ratio.
void PreserveAspect(UiQuad& q, const Texture& texture) {
    if (texture.standIn || texture.width() <= 0 || texture.height() <= 0) return;
    const Vec2 across = q.corners[1] - q.corners[0], down = q.corners[3] - q.corners[0];
    const float w = glm::length(across), h = glm::length(down);
    // A flat quad is left alone; the lines below divide by both lengths.
    if (w <= 0 || h <= 0) return;
    const float aspect = float(texture.width()) / float(texture.height());
    // Just one side shrinks. A square texture in a 200 by 100 quad gives sx = 100 * 1 / 200 = 0.5
    // and sy = 1, so it is drawn 100 by 100.
    const float sx = w / h > aspect ? h * aspect / w : 1.0f;
    const float sy = w / h > aspect ? 1.0f : w / aspect / h;
    const Vec2 centre = (q.corners[0] + q.corners[2]) * 0.5f;
    for (Vec2& c : q.corners) {
        const Vec2 d = c - centre;
        // u and v are the corner's place along the quad's own edges, -0.5 to 0.5 from the centre.
        // Scaling these instead of x and y keeps a turned quad at its angle.
        const float u = glm::dot(d, across) / (w * w), v = glm::dot(d, down) / (h * h);
        c = centre + across * (u * sx) + down * (v * sy);
    }
}

}  // namespace

void SceneReader::Read(World& world, Renderer& renderer, int width, int height, Frame& frame) {
    // Without settings in the world, the frame keeps the environment it came with.
    if (const RenderSettings* s = RenderSettings::Current(world)) {
        Environment& env = frame.world.environment;
        env.ambient = s->ambientLight;
        env.skyTop = s->skyTop;
        env.skyHorizon = s->skyHorizon;
        env.skyBottom = s->skyBottom;
        env.fog = s->fog;
        env.fogColor = s->fogColor;
        env.fogStart = s->fogStartDistance;
        env.fogEnd = s->fogEndDistance;
    }
    if (const RenderWorld* rw = world.FindSystem<RenderWorld>()) {
        ReadCameras(*rw, frame);
        ReadWorld(world, *rw, renderer, frame);
        ReadGuiTextures(*rw, renderer, height, frame);
    }
    if (UiSystem* ui = world.FindSystem<UiSystem>()) {
        // Layout runs before anything is read from the UI system, so the steps below see the
        // positions it leaves behind.
        ui->Layout();
        ReadCanvases(*ui, renderer, height, frame);
        ReadOpenLists(*ui, height, frame);
        ReadImmediateGui(*ui, renderer, frame);
    }
    (void)width;
}

void SceneReader::ReadCameras(const RenderWorld& rw, Frame& frame) {
    // The cameras are pushed in the order they come, so the frame's list stays sorted by depth.
    for (const Camera* c : rw.CamerasByDepth()) {
        CameraView v;
        v.view = c->ViewMatrix();
        v.projection = c->ProjectionMatrix();
        v.position = c->transform().position();
        v.viewport = {c->rect.x, c->rect.y, c->rect.width, c->rect.height};
        v.clear = ClearOf(c->clearFlags);
        v.clearColor = c->clearColor;
        // As an unsigned value, a mask of -1 has its 32 bits set and takes in each layer.
        v.layerMask = uint32_t(c->cullingMask);
        frame.cameras.push_back(v);
    }
}

void SceneReader::ReadWorld(World&, const RenderWorld& rw, Renderer& renderer, Frame& frame) {
    TextureCache& textures = renderer.textures();
    for (const Light* l : rw.lights()) {
        if (!l->enabled) continue;
        LightDraw d;
        // Spot lights are drawn as point lights.
        d.point = l->type != LightType::Directional;
        // Direction and position are filled in for both kinds of light; `point` tells which kind
        // it is.
        d.direction = l->transform().forward();
        d.position = l->transform().position();
        d.color = l->color;
        d.intensity = l->intensity;
        d.range = l->range;
        frame.world.lights.push_back(d);
    }
    for (const MeshRenderer* m : rw.meshRenderers()) {
        if (!m->enabled) continue;
        MeshDraw d;
        if (!PrimitiveOf(m->mesh, d.mesh)) {
            // The insert succeeds only the first time a name is seen, so a mesh used by many
            // entities is logged once, with the path of the first one met, and not once per frame.
            if (reportedMeshes_.insert(m->mesh).second)
                Log::Error("mesh \"{}\" ({}) is not available; drawing a cube instead", m->mesh, m->entity()->Path());
            d.mesh = Primitive::Cube;
        }
        // Only the first material is used; a renderer without one is drawn with the defaults of
        // Material.
        const Material material = m->materials.empty() ? Material{} : m->materials.front();
        d.model = m->transform().localToWorld();
        d.color = material.color;
        d.emission = material.emission;
        // An empty name stays null here, although Get would answer it with the white texture.
        d.texture = material.texture.empty() ? nullptr : textures.Get(material.texture);
        d.transparent = material.IsBlended();
        d.additive = material.blend == BlendMode::Additive;
        d.layer = m->entity()->layer;
        frame.world.meshes.push_back(d);
    }
    for (const SpriteRenderer* s : rw.spriteRenderers()) {
        if (!s->enabled) continue;
        MeshDraw d;
        d.mesh = Primitive::Quad;
        // The size is applied in the sprite's own axes, before the entity's transform. A flip is a
        // negative scale, which also reverses the winding of the triangles, so the quad has to be
        // double-sided to survive culling.
        d.model = glm::scale(s->transform().localToWorld(),
                             Vec3(s->size.x * (s->flipX ? -1.0f : 1.0f), s->size.y * (s->flipY ? -1.0f : 1.0f), 1));
        d.color = s->color;
        d.texture = s->sprite.empty() ? nullptr : textures.Get(s->sprite);
        d.transparent = true;
        d.doubleSided = true;
        d.unlit = true;
        d.sortingOrder = s->sortingOrder;
        d.layer = s->entity()->layer;
        frame.world.meshes.push_back(d);
    }
    ReadTextMeshes(rw, renderer, frame);
    for (const ParticleEmitter* e : rw.particleEmitters()) {
        // Leaving before Get means that an emitter with no live particles does not cause its
        // texture to be loaded.
        if (!e->enabled || e->particles().empty()) continue;
        const Texture* texture = e->texture.empty() ? nullptr : textures.Get(e->texture);
        const bool additive = e->blend == BlendMode::Additive;
        for (const Particle& p : e->particles())
            frame.world.billboards.push_back({p.position, p.size, p.color, texture, additive, e->entity()->layer});
    }
}

void SceneReader::ReadTextMeshes(const RenderWorld& rw, Renderer& renderer, Frame& frame) {
    GlyphCache& glyphs = renderer.glyphs();
    std::vector<UiQuad> quads;
    for (const TextMesh* t : rw.textMeshes()) {
        if (!t->enabled || t->text.empty()) continue;
        const FontMetrics m = glyphs.Metrics(kWorldTextPixels, false);
        // Lay the block out in pixels (origin top-left), then map pixels to the entity's x-y plane.
        const std::vector<uint32_t> cps = DecodeUtf8(t->text);
        int blockWidth = 0, lines = 1;
        size_t start = 0;
        // Runs one step past the end so that the last line is measured as well. For "ab\nc", i = 2
        // closes "ab" and moves start to 3, and i = 4 closes "c", giving two lines.
        for (size_t i = 0; i <= cps.size(); ++i)
            if (i == cps.size() || cps[i] == '\n') {
                blockWidth = std::max(blockWidth, MeasureLine(cps.data() + start, cps.data() + i, kWorldTextPixels, false, glyphs));
                if (i < cps.size()) ++lines;
                start = i + 1;
            }
        const float blockHeight = float(lines * m.lineSkip);
        UiText layout;
        layout.text = t->text;
        // The box is exactly as large as the measured block, so alignment only shifts the shorter
        // lines within it.
        layout.rect = {0, 0, float(blockWidth), blockHeight};
        layout.size = float(kWorldTextPixels);
        layout.wrap = false;
        layout.hAlign = HAlign(int(t->alignment));
        layout.color = t->color;
        quads.clear();
        LayoutText(layout, glyphs, quads);
        const Vec2 anchor = AnchorFraction(t->anchor);
        // The anchor's y fraction counts upwards while pixel rows count down: a fraction of 1
        // gives row 0, the top of the block, and 0 gives its full height.
        const Vec2 origin(anchor.x * float(blockWidth), (1.0f - anchor.y) * blockHeight);
        // A line height of 0.5 with a line skip of 50 pixels makes a pixel 0.01 units. The max
        // keeps a zero skip from dividing by zero.
        const float unit = t->LineHeight() / float(std::max(1, m.lineSkip));  // world units per pixel
        const Mat4& toWorld = t->transform().localToWorld();
        for (const UiQuad& q : quads) {
            MeshDraw d;
            d.mesh = Primitive::Quad;
            // Offset of the glyph's centre from the anchor, with y turned upwards: a centre 10
            // pixels down and an origin at 30 give +20.
            const Vec2 centre(q.rect.x + q.rect.w * 0.5f - origin.x, origin.y - (q.rect.y + q.rect.h * 0.5f));
            // Translation stands before scale in the product, so the glyph's size does not stretch
            // its offset.
            d.model = glm::scale(glm::translate(toWorld, Vec3(centre * unit, 0)), Vec3(q.rect.w * unit, q.rect.h * unit, 1));
            d.color = q.color;
            d.texture = q.texture;
            d.uvRect = {q.uv.x, q.uv.y, q.uv.w, q.uv.h};
            d.transparent = true;
            d.doubleSided = true;
            d.unlit = true;
            d.sortingOrder = t->sortingOrder;
            d.layer = t->entity()->layer;
            frame.world.meshes.push_back(d);
        }
    }
}

void SceneReader::ReadGuiTextures(const RenderWorld& rw, Renderer& renderer, int height, Frame& frame) {
    for (const GUITexture* g : rw.GuiTexturesInDrawOrder()) {
        UiQuad q;
        q.rect = FlipRect(g->ScreenRect(), height);
        // A negative inset size mirrors the texture, as it would on the phone.
        if (q.rect.w < 0) q.rect.x += q.rect.w, q.rect.w = -q.rect.w, q.uv = {1, 0, -1, 1};
        // With y = 100 and height -50 on a 720 screen, FlipRect gives 670, which this moves up to
        // 620, so the quad spans 620 to 670. Only the y parts of uv are set, which keeps a
        // sideways mirror from the line above.
        if (q.rect.h < 0) q.rect.y += q.rect.h, q.rect.h = -q.rect.h, q.uv.y = 1, q.uv.h = -1;
        q.color = g->color;
        // Null, not the white texture, marks a plain quad: UncoveredArea counts only quads without
        // a texture as opaque bars.
        q.texture = g->texture.empty() ? nullptr : renderer.textures().Get(g->texture);
        frame.ui.Add(q);
    }
}

void SceneReader::ReadCanvases(UiSystem& ui, Renderer& renderer, int height, Frame& frame) {
    for (const UiDrawItem& item : ui.DrawList()) {
        const Rect clip = FlipRect(item.clip, height);
        if (item.image) {
            const Image& image = *item.image;
            UiQuad q;
            // Set even for upright images, since only the corners are filled in and `rect` is not.
            // It also means that UncoveredArea does not treat a canvas image as a bar.
            q.rotated = true;
            // Corners come bottom-left, bottom-right, top-right, top-left.
            q.corners[0] = Flip(item.corners[3], height);
            q.corners[1] = Flip(item.corners[2], height);
            q.corners[2] = Flip(item.corners[1], height);
            q.corners[3] = Flip(item.corners[0], height);
            q.color = item.color;
            q.texture = image.sprite.empty() ? nullptr : renderer.textures().Get(image.sprite);
            q.fill = FillOf(image.fillMethod);
            q.fillAmount = image.ClampedFill();
            q.fillOrigin = image.fillOrigin;
            q.clockwise = image.fillClockwise;
            q.clipped = item.clipped;
            q.clip = clip;
            // Needs the corners and the texture in place, so it comes after both. The clip
            // rectangle is not changed by it.
            if (image.preserveAspect && q.texture) PreserveAspect(q, *q.texture);
            frame.ui.Add(q);
        } else if (item.text) {
            const Text& text = *item.text;
            UiText t;
            t.text = text.text;
            t.rect = FlipRect(item.bounds, height);
            t.size = float(text.fontSize) * item.scale;
            t.color = item.color;
            AlignmentOf(text.alignment, t.hAlign, t.vAlign);
            // Weight is read from the font's name, so "Title-Bold" is drawn bold; the rest of the
            // name has no effect here.
            t.bold = text.font.find("Bold") != std::string::npos || text.font.find("bold") != std::string::npos;
            t.clipped = item.clipped;
            t.clip = clip;
            frame.ui.Add(t);
        }
    }
}

// Called after ReadCanvases so that an open list covers the widgets around it.
void SceneReader::ReadOpenLists(UiSystem& ui, int height, Frame& frame) {
    for (const UiOpenList& list : ui.openLists()) {
        if (!list.dropdown || list.rows.empty()) continue;
        const Dropdown& d = *list.dropdown;
        const float fontSize = float(d.captionText ? d.captionText->fontSize : 14) * list.scale;
        for (size_t i = 0; i < list.rows.size(); ++i) {
            const Rect row = FlipRect(list.rows[i], height);
            // A dark quad fills the row and a light one, a pixel smaller on each side, goes on
            // top, which leaves a one-pixel border. The order of the two Add calls matters.
            UiQuad frameQuad;
            frameQuad.rect = row;
            frameQuad.color = {0.25f, 0.25f, 0.28f, 1};
            frame.ui.Add(frameQuad);
            UiQuad back;
            back.rect = {row.x + 1, row.y + 1, row.w - 2, row.h - 2};
            // The row of the current value gets a blue tint.
            back.color = int(i) == d.value ? Color{0.80f, 0.87f, 1.0f, 1} : Color{0.96f, 0.96f, 0.96f, 1};
            frame.ui.Add(back);
            // Rows beyond the last option are still drawn, but blank.
            if (i < d.options.size()) {
                UiText t;
                t.text = d.options[i];
                // Eight pixels of padding on each side: a row 100 wide leaves 84 for the text.
                // Wrapping is off, so a long option is not broken into further lines.
                t.rect = {row.x + 8, row.y, row.w - 16, row.h};
                t.size = fontSize;
                t.color = {0.1f, 0.1f, 0.1f, 1};
                t.vAlign = VAlign::Middle;
                t.wrap = false;
                frame.ui.Add(t);
            }
        }
    }
}

void SceneReader::ReadImmediateGui(const UiSystem& ui, Renderer& renderer, Frame& frame) {
    for (const GuiItem& item : ui.gui()) {
        // These rectangles already count from the top left, so unlike the other screen steps this
        // one does not flip them and needs no screen height.
        const Rect rect{item.rect.x, item.rect.y, item.rect.width, item.rect.height};
        const float size = float(item.fontSize > 0 ? item.fontSize : kDefaultGuiFontSize);
        switch (item.kind) {
            case GuiItem::Kind::Texture: {
                UiQuad q;
                q.rect = rect;
                q.color = item.color;
                // Without alphaBlend the alpha of the tint is ignored, though a texture's own
                // alpha still counts.
                if (!item.alphaBlend) q.color.a = 1;
                q.texture = item.texture.empty() ? nullptr : renderer.textures().Get(item.texture);
                const Texture* t = q.texture;
                if (t && !t->standIn && t->width() > 0 && t->height() > 0 && rect.w > 0 && rect.h > 0 &&
                    item.scaleMode != GuiScaleMode::StretchToFill) {
                    const float image = float(t->width()) / float(t->height()), box = rect.w / rect.h;
                    if (item.scaleMode == GuiScaleMode::ScaleToFit) {
                        // Fits the whole image inside and centres it: a square image in a 200 by
                        // 100 box becomes 100 by 100, moved 50 to the right.
                        const float w = image > box ? rect.w : rect.h * image, h = image > box ? rect.w / image : rect.h;
                        q.rect = {rect.x + (rect.w - w) * 0.5f, rect.y + (rect.h - h) * 0.5f, w, h};
                    } else {  // scale and crop: fill the box, cut the overflow from the texture
                        // The same square image here keeps its full width and half its height, so
                        // uv is {0, 0.25, 1, 0.5} and the quad still fills the box.
                        const float cropW = image > box ? box / image : 1.0f, cropH = image > box ? 1.0f : image / box;
                        q.uv = {(1 - cropW) * 0.5f, (1 - cropH) * 0.5f, cropW, cropH};
                    }
                }
                frame.ui.Add(q);
                break;
            }
            case GuiItem::Kind::Box: {
                UiQuad q;
                q.rect = rect;
                // The backdrop is the item's colour at a tenth of its brightness and 70% of its
                // alpha. It is added before falling through to the label code, so the text lands
                // on top.
                q.color = {0.1f * item.color.r, 0.1f * item.color.g, 0.1f * item.color.b, 0.7f * item.color.a};
                frame.ui.Add(q);
                [[fallthrough]];
            }
            case GuiItem::Kind::Label: {
                // A box without text ends here with just its backdrop; a label without text adds
                // nothing.
                if (item.text.empty()) break;
                UiText t;
                t.text = item.text;
                t.rect = rect;
                t.size = size;
                t.color = item.color;
                // Boxes share this code with labels, so the kind is tested again to centre box
                // text only.
                if (item.kind == GuiItem::Kind::Box) t.hAlign = HAlign::Center;
                frame.ui.Add(t);
                break;
            }
        }
    }
}

}  // namespace vx::desktop
