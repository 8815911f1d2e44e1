#pragma once
// What one frame draws, as plain data: the world (meshes, particles, lights, sky and fog) seen
// by each camera, then the screen-space layer (canvas, GUI textures, immediate GUI). The scene
// reader fills it from the presentation model; the renderer only reads it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace vx::desktop {

class Texture;

enum class Primitive : uint8_t { Cube, Sphere, Cylinder, Capsule, Plane, Quad, Cone, Wedge, Count };

struct MeshDraw {
    Primitive mesh = Primitive::Cube;
    Mat4 model{1};
    Color color;
    Color emission{0, 0, 0, 0};
    const Texture* texture = nullptr;  // null: untextured
    Vec4 uvRect{0, 0, 1, 1};  // part of the texture (x, y, width, height; origin top-left)
    bool transparent = false;
    bool additive = false;     // blended by adding (flashes, tracers); implies transparent
    bool doubleSided = false;  // sprites; closed meshes and planes show only their front
    bool unlit = false;        // sprites and 3D text: colour as it is, fog only
    int sortingOrder = 0;      // among blended draws: lower first, then farther first
    int layer = 0;
};

// A camera-facing square, for particles.
struct BillboardDraw {
    Vec3 position{0};
    float size = 1;
    Color color;
    const Texture* texture = nullptr;
    bool additive = false;  // added onto what is behind (sparks, fire) rather than mixed by alpha
    int layer = 0;
};

struct LightDraw {
    bool point = false;
    Vec3 direction{0, 0, 1};  // directional: where the light travels
    Vec3 position{0};
    Color color;
    float intensity = 1;
    float range = 10;
};

struct Environment {
    Color ambient{0.35f, 0.37f, 0.42f, 1};
    Color skyTop{0.30f, 0.50f, 0.85f, 1};
    Color skyHorizon{0.75f, 0.84f, 0.93f, 1};
    Color skyBottom{0.42f, 0.40f, 0.36f, 1};
    bool fog = false;
    Color fogColor{0.70f, 0.78f, 0.86f, 1};
    float fogStart = 50;
    float fogEnd = 400;
};

enum class ClearMode : uint8_t { Sky, Color, Depth, Nothing };

struct CameraView {
    Mat4 view{1};
    Mat4 projection{1};
    Vec3 position{0};
    Vec4 viewport{0, 0, 1, 1};  // x, y, width, height in 0…1, origin bottom-left
    ClearMode clear = ClearMode::Sky;
    Color clearColor{0.19f, 0.30f, 0.47f, 1};
    uint32_t layerMask = 0xffffffffu;
};

struct WorldDraw {
    std::vector<MeshDraw> meshes;
    std::vector<BillboardDraw> billboards;
    std::vector<LightDraw> lights;
    Environment environment;
};

enum class Fill : uint8_t { None, Horizontal, Vertical, Radial };

// A screen-space rectangle in pixels, origin top-left, y down.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
};

struct UiQuad {
    Rect rect;
    // When set, the quad's corners instead of `rect`: top-left, top-right, bottom-right,
    // bottom-left of the image (rotated UI elements).
    bool rotated = false;
    Vec2 corners[4]{};
    Rect uv{0, 0, 1, 1};  // in the texture, origin top-left
    Color color;
    const Texture* texture = nullptr;  // null: plain colour
    Fill fill = Fill::None;
    float fillAmount = 1;
    // Horizontal: 0 from the left, 1 from the right. Vertical: 0 from the bottom, 1 from the top.
    // Radial: starts at 0 top, 1 right, 2 bottom, 3 left.
    int fillOrigin = 0;
    bool clockwise = true;
    bool clipped = false;  // only the part inside `clip` shows (scroll views)
    Rect clip;
};

enum class HAlign : uint8_t { Left, Center, Right };
enum class VAlign : uint8_t { Top, Middle, Bottom };

struct UiText {
    std::string text;
    Rect rect;
    float size = 14;  // pixels
    Color color;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wrap = true;
    bool bold = false;
    bool clipped = false;
    Rect clip;
};

// Screen items in drawing order; quads and texts interleave through `order`.
struct UiDraw {
    struct Item {
        bool isText;
        uint32_t index;
    };
    std::vector<UiQuad> quads;
    std::vector<UiText> texts;
    std::vector<Item> order;

    void Add(UiQuad q) {
        order.push_back({false, uint32_t(quads.size())});
        quads.push_back(std::move(q));
    }
    void Add(UiText t) {
        order.push_back({true, uint32_t(texts.size())});
        texts.push_back(std::move(t));
    }
    void Clear() {
        quads.clear();
        texts.clear();
        order.clear();
    }
};

}  // namespace vx::desktop
