#pragma once
// The user interface of a world: lays out every active canvas, hit-tests the pointer and lets
// the frame's touches and pointer presses drive buttons, drop-downs and scroll views. It runs
// when a frame begins (step 1), right after the input snapshot, so behaviours see this frame's
// clicks in their frame steps. The front end reads canvases() / DrawList() and gui().
//
// Coordinates: screen pixels with the origin bottom-left (as touches), except the immediate
// GUI (Gui.h), which uses GUI pixels with the origin top-left.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/World.h"
#include "engine/input/FeedTap.h"
#include "engine/render/Rect.h"
#include "engine/ui/Gui.h"

namespace vx {

class Canvas;
class RectTransform;
class Graphic;
class Image;
class Text;
class Button;
class Dropdown;
class ScrollRect;
struct InputSnapshot;

// p' = x * p.x + y * p.y + o
struct Affine2 {
    Vec2 x{1, 0}, y{0, 1}, o{0, 0};
    Vec2 Apply(const Vec2& p) const { return x * p.x + y * p.y + o; }
    Vec2 ApplyLinear(const Vec2& v) const { return x * v.x + y * v.y; }
    Affine2 Then(const Affine2& inner) const { return {ApplyLinear(inner.x), ApplyLinear(inner.y), Apply(inner.o)}; }
    bool Invert(Affine2& out) const;
};

// One entity of a canvas's tree, with the result of the last layout.
struct UiElement {
    Entity* entity = nullptr;
    RectTransform* rect = nullptr;  // null: fills its parent, placed by its local position
    Graphic* graphic = nullptr;     // the image, else the text
    Image* image = nullptr;
    Text* text = nullptr;
    Button* button = nullptr;
    Dropdown* dropdown = nullptr;
    ScrollRect* scroll = nullptr;
    int parent = -1;  // index in the canvas's list; -1 for the canvas itself

    Vec2 size{0};         // canvas units
    Vec2 pivot{0.5f};
    Affine2 toScreen;     // element space (origin at its pivot, canvas units) → screen pixels
    Affine2 fromScreen;
    bool invertible = true;
    std::array<Vec2, 4> corners{};  // screen pixels: bottom-left, bottom-right, top-right, top-left
    Rect bounds;                    // bounding box of the corners
    bool clipped = false;           // inside a scroll view: only `clip` shows and takes hits
    Rect clip;

    bool Contains(const Vec2& screenPoint) const;
    Vec2 Center() const { return toScreen.Apply((Vec2(0.5f) - pivot) * size); }
};

struct UiCanvasLayout {
    Canvas* canvas = nullptr;
    float scale = 1;                 // screen pixels per canvas unit
    std::vector<UiElement> elements;  // [0] is the canvas's own entity; parents before children
};

// What the front end draws for a canvas, back to front.
struct UiDrawItem {
    const Canvas* canvas = nullptr;
    const Entity* entity = nullptr;
    const Image* image = nullptr;  // exactly one of image and text is set
    const Text* text = nullptr;
    std::array<Vec2, 4> corners{};
    Rect bounds;
    bool clipped = false;
    Rect clip;
    Color color;        // the graphic's colour times the tint of a button on the same entity
    float scale = 1;    // canvas scale: font sizes are in canvas units
};

// An open drop-down's rows, drawn and hit above every canvas.
struct UiOpenList {
    Dropdown* dropdown = nullptr;
    float scale = 1;
    std::vector<Rect> rows;  // screen pixels, one per option, top row first
};

struct UiHit {
    int canvas = -1;  // index in canvases()
    int element = -1;
    Dropdown* list = nullptr;  // set when a row of an open drop-down was hit
    int row = -1;
    Entity* entity = nullptr;  // the entity of the graphic (or drop-down) hit
    explicit operator bool() const { return entity != nullptr; }
};

class UiSystem final : public WorldSystem, public FeedTap {
public:
    static constexpr int kMouseSource = -2147483647 - 1;
    static constexpr float kDragThreshold = 10;  // screen pixels
    // Finger ids the script's press / release / click use.
    static constexpr int kScriptFingerBase = 1 << 20;

    int Order() const override { return -900; }
    void BeginFrame(World& world) override;

    // Brings every canvas's layout up to date with the scene and the screen size.
    void Layout();
    const std::vector<UiCanvasLayout>& canvases() const { return layouts_; }
    const std::vector<UiOpenList>& openLists() const { return openLists_; }
    // Visible graphics, back to front: canvases by sortingOrder (equal orders in scene order),
    // within a canvas in hierarchy order (parents before children, siblings in order).
    // These three lay out again first when the scene's shape changed since the last layout;
    // field changes made since then (sizes, anchors) show after the next Layout().
    std::vector<UiDrawItem> DrawList();
    // The topmost graphic (or open drop-down row) under a screen point.
    UiHit HitTest(const Vec2& screenPoint);
    const UiElement* FindElement(const Entity* entity);
    bool IsPointerOverUi(const Vec2& screenPoint) { return static_cast<bool>(HitTest(screenPoint)); }

    // Scroll views (ScrollRect forwards here): screen-pixel moves and 0..1 positions.
    void ScrollBy(ScrollRect& scroll, const Vec2& screenDelta);
    Vec2 NormalizedPosition(const ScrollRect& scroll);
    void SetNormalizedPosition(ScrollRect& scroll, const Vec2& position);

    // --- the script's control presses: a finger on the control's centre ---
    // The finger is fed to the input as a touch (down at the next frame), so whatever is topmost
    // there takes it, exactly as for a player; a line in the log says when that is not the named
    // control or when the control would not react. True when the named control takes the press
    // and reacts to it.
    bool Press(std::string_view path);
    bool Release(std::string_view path);
    bool Click(std::string_view path);

    // --- immediate GUI of this frame (cleared when a frame begins) ---
    std::vector<GuiItem>& gui() { return gui_; }
    const std::vector<GuiItem>& gui() const { return gui_; }
    Color guiColor{1, 1, 1, 1};

    static void Track(Canvas& canvas, bool active);

private:
    struct Targets {
        Handle<Button> button;
        Handle<Dropdown> dropdown;
        Handle<ScrollRect> scroll;
        Handle<Entity> control;  // the entity of the button or drop-down
    };
    struct PressState {
        int source = 0;
        Targets targets;
        Handle<Dropdown> list;  // a row of this open list was pressed
        int row = -1;
        bool pressedButton = false;
        bool dragging = false;
        bool eligibleForClick = true;
        Vec2 start{0};
        Vec2 last{0};
    };

    World& world() const;
    UiHit HitTestLaidOut(const Vec2& screenPoint) const;
    const UiElement* FindLaidOut(const Entity* entity) const;
    void Rebuild();
    void BuildFrom(UiCanvasLayout& layout, Entity& entity, int parent);
    void LayoutCanvas(UiCanvasLayout& layout, int screenW, int screenH);
    void LayoutElement(UiCanvasLayout& layout, size_t index);
    void CollectOpenLists();
    Targets TargetsAt(const UiHit& hit) const;
    Targets TargetsOf(const UiCanvasLayout& layout, int element) const;
    void Dispatch(const InputSnapshot& input);
    void OnDown(int source, const Vec2& p);
    void OnMove(int source, const Vec2& p);
    void OnUp(int source, const Vec2& p, bool canceled);
    void EnsureLayout();
    void CloseListsExcept(const Dropdown* keep);

    World* world_ = nullptr;
    std::vector<Canvas*> registered_;
    std::vector<UiCanvasLayout> layouts_;
    std::vector<UiOpenList> openLists_;
    uint64_t builtVersion_ = 0;
    bool canvasesChanged_ = true;
    bool layoutStale_ = true;
    std::vector<PressState> presses_;
    std::vector<std::pair<std::string, int>> scriptFingers_;
    int nextScriptFinger_ = kScriptFingerBase;
    std::vector<GuiItem> gui_;
};

}  // namespace vx
