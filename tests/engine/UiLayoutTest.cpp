/*
 * Checks where UI elements end up on screen and what follows from it: canvas scaling, anchors and
 * pivots, fill shapes, draw order, immediate GUI drawing, scrolling and dropdowns. Geometry tests
 * set fields, call Layout directly and read back screen rectangles, whose y axis points up from
 * the bottom of the screen. Interaction tests queue input and step the world, and a listener
 * component records what the bindings report in a shared list. Changes to fields or screen size
 * show up in the rectangles after the next layout, so each check is preceded by one.
 */
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/GUITexture.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Fill.h"
#include "engine/ui/Gui.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "support/TestWorld.h"
#include "support/UiBuilder.h"

namespace vx::test {
namespace {

// Lives outside the world, so the fixture's constructor empties it before each test. The scroll
// fixture inherits that.
std::vector<std::string> said;

class UiListener : public Behaviour {
    VX_COMPONENT(UiListener, Behaviour)
public:
    void Chosen(int index) { said.push_back("chosen " + std::to_string(index)); }
    void Clicked() { said.push_back("click"); }
    // Issues one texture and one label per call, giving the immediate GUI test a fixed list of two
    // items. The colour is set first because it applies to what is drawn afterwards.
    void OnGui() override {
        Gui::SetColor({1, 0, 0, 1});
        Gui::DrawTexture({10, 20, 30, 40}, "pad");
        Gui::Label({0, 0, 100, 20}, "hello", 18);
    }
};

}  // namespace
}  // namespace vx::test
using vx::test::UiListener;
VX_DESCRIBE(UiListener) { t.VX_OP(Chosen).VX_OP(Clicked); }

namespace vx::test {
namespace {

// Compares with a tolerance because scaled positions are rounded floats. A failure is reported at
// these lines, so table tests add a trace naming the case.
void ExpectRect(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.width, want.width, 1e-3f);
    EXPECT_NEAR(got.height, want.height, 1e-3f);
}

class UiLayoutTest : public WorldTest {
protected:
    UiLayoutTest() { said.clear(); }
    Input& input() { return world->GetSystem<Input>(); }
    UiSystem& ui() { return world->GetSystem<UiSystem>(); }
    void Frame() { world->Step(1 / 60.0f); }
};

TEST_F(UiLayoutTest, CanvasScalesFromItsReferenceResolution) {
    struct Case {
        int w, h;
        float match;
        float scale;
    };
    // With a 1280 by 800 reference, match 0 uses the width ratio (1920 / 1280 = 1.5) and match 1
    // the height ratio (1080 / 800 = 1.35). In between the two are blended as powers: for 2560 by
    // 800 the ratios are 2 and 1, and halfway gives the square root of 2, where a plain average
    // would give 1.5.
    const std::vector<Case> cases = {
        {1280, 800, 0, 1},     {1920, 1080, 0, 1.5f},  {640, 400, 0, 0.5f},
        {1920, 1080, 1, 1.35f}, {2560, 800, 0.5f, std::sqrt(2.0f)},
    };
    Entity* c = MakeCanvas(*world);
    Canvas* canvas = c->GetComponent<Canvas>();
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.h) + " match " + std::to_string(k.match));
        canvas->matchWidthOrHeight = k.match;
        input().SetScreenSize(k.w, k.h);
        ui().Layout();
        const UiCanvasLayout& layout = ui().canvases().at(0);
        EXPECT_NEAR(layout.scale, k.scale, 1e-4f);
        // The canvas covers the screen whatever the scale.
        ExpectRect(layout.elements[0].bounds, {0, 0, static_cast<float>(k.w), static_cast<float>(k.h)});
    }
    // In this mode the scale comes from the constant alone. The screen is still 2560 by 800 from
    // the last case, yet the result is exactly 2.
    canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
    canvas->constantScale = 2;
    ui().Layout();
    EXPECT_FLOAT_EQ(ui().canvases()[0].scale, 2);
    canvas->constantScale = -3;  // nonsense falls back to 1
    ui().Layout();
    EXPECT_FLOAT_EQ(ui().canvases()[0].scale, 1);
}

TEST_F(UiLayoutTest, RectTransformPlacesElementsInScreenPixels) {
    input().SetScreenSize(1920, 1200);  // scale 1.5 from 1280 × 800
    Entity* c = MakeCanvas(*world);
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Rect screen;
    };
    // Offsets and sizes are in canvas units and get multiplied by 1.5. In the corner case the
    // anchor is (1920, 1200), the offset becomes (-15, -30) and the size 300 by 150, which is
    // subtracted in full because the pivot is the top-right corner. With stretched anchors
    // sizeDelta is added to the anchored span: -40 on each axis removes 60 pixels, 30 from each
    // side.
    const std::vector<Case> cases = {
        {"centre anchors, centre pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50},
         {960 - 75, 600 - 37.5f, 150, 75}},
        {"top-right corner, pivot top-right, inset", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {200, 100},
         {1920 - 15 - 300, 1200 - 30 - 150, 300, 150}},
        {"stretched across the bottom, 80 tall", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 80}, {0, 0, 1920, 120}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {30, 30, 1860, 1140}},
    };
    std::vector<RectTransform*> rects;
    for (const Case& k : cases) {
        Entity* e = world->CreateEntity(k.name, c);
        auto* r = e->AddComponent<RectTransform>();
        r->anchorMin = k.anchorMin;
        r->anchorMax = k.anchorMax;
        r->pivot = k.pivot;
        r->anchoredPosition = k.position;
        r->sizeDelta = k.sizeDelta;
        rects.push_back(r);
    }
    // One layout after all elements exist is enough, since they are siblings that do not affect
    // each other.
    ui().Layout();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        ExpectRect(rects[i]->screenRect(), cases[i].screen);
    }
}

TEST_F(UiLayoutTest, ChildrenFollowTheirParentAndScaleAboutThePivot) {
    Entity* c = MakeCanvas(*world);
    Entity* panel = MakeRect(*world, c, "Panel", 100, 100, 400, 200);
    Entity* child = MakeRect(*world, panel, "Child", 10, 10, 50, 50);
    // This element has no size of its own; Stretch ties it to its parent, so it should match the
    // panel's rectangle.
    auto* stretch = world->CreateEntity("Fill", panel)->AddComponent<RectTransform>();
    stretch->Stretch();
    ui().Layout();
    ExpectRect(child->GetComponent<RectTransform>()->screenRect(), {110, 110, 50, 50});
    ExpectRect(stretch->screenRect(), {100, 100, 400, 200});

    // Doubling the panel's scale about its pivot (its bottom-left corner here) doubles the child's
    // offset and size.
    panel->transform().SetLocalScale({2, 2, 1});
    ui().Layout();
    ExpectRect(panel->GetComponent<RectTransform>()->screenRect(), {100, 100, 800, 400});
    ExpectRect(child->GetComponent<RectTransform>()->screenRect(), {120, 120, 100, 100});
    EXPECT_FLOAT_EQ(child->GetComponent<RectTransform>()->size().x, 50) << "size stays in its own units";

    // A quarter turn about z turns the corners.
    panel->transform().SetLocalScale({1, 1, 1});
    panel->transform().SetLocalEulerAngles({0, 0, 90});
    ui().Layout();
    // The rectangle is the upright box around the turned corners. Turning 400 by 200
    // counter-clockwise about (100, 100) puts x between -100 and 100 and y between 100 and 500.
    ExpectRect(panel->GetComponent<RectTransform>()->screenRect(), {-100, 100, 200, 400});
}

TEST_F(UiLayoutTest, MovingTheEntityMovesTheElementAndWorldPositionsArePixels) {
    input().SetScreenSize(1920, 1200);
    Entity* c = MakeCanvas(*world);
    // The scale is 1.5 here, so position 100 appears at pixel 150 and size 200 covers 300 pixels.
    Entity* popup = MakeRect(*world, c, "Popup", 100, 100, 200, 200);
    auto* r = popup->GetComponent<RectTransform>();
    ui().Layout();
    EXPECT_TRUE(Math::Approximately(popup->transform().position(), {150, 150, 0}))
        << "world position of the pivot in screen pixels";

    // Game code (or a tween) moves the entity: layout reads the move back.
    popup->transform().SetPosition({960, 600, 0});
    ui().Layout();
    ExpectRect(r->screenRect(), {960, 600, 300, 300});
    // Layout converts the new pixel position back to canvas units: 960 / 1.5 = 640 and 600 / 1.5 =
    // 400. Without this the old anchored position would pull the entity back.
    EXPECT_NEAR(r->anchoredPosition.x, 640, 1e-3f);
    EXPECT_NEAR(r->anchoredPosition.y, 400, 1e-3f);

    // Setting the anchored position moves the entity.
    r->anchoredPosition = {0, 0};
    ui().Layout();
    // Either origin for local positions is accepted, the canvas corner or its centre, which lies
    // half of 1280 by 800 away. The screen rectangle below fixes the visible result.
    EXPECT_TRUE(Math::Approximately(popup->transform().localPosition(), {0, 0, 0}) ||
                Math::Approximately(popup->transform().localPosition(), {-640, -400, 0}));
    ExpectRect(r->screenRect(), {0, 0, 300, 300});
}

TEST_F(UiLayoutTest, FillShapes) {
    struct Case {
        const char* name;
        FillMethod method;
        float amount;
        int origin;
        bool clockwise;
        float area;
        // Points are in a unit square with (0, 0) at the bottom left, so the polygons do not
        // depend on any element's size.
        std::vector<Vec2> inside, outside;
    };
    // Origin means a different edge per method: 0 is left, bottom or top and 1 is right, top or
    // right for horizontal, vertical and radial. Radial fills sweep around the centre. An eighth
    // clockwise from the top reaches the corner, giving the triangle (0.5, 0.5), (0.5, 1), (1, 1)
    // with area 0.125. Three quarters clockwise from the right leaves just the top-right quarter
    // empty.
    const std::vector<Case> cases = {
        {"no fill shows everything", FillMethod::None, 0.1f, 0, true, 1, {{0.9f, 0.9f}}, {}},
        {"horizontal from the left", FillMethod::Horizontal, 0.3f, 0, true, 0.3f, {{0.2f, 0.5f}}, {{0.4f, 0.5f}}},
        {"horizontal from the right", FillMethod::Horizontal, 0.3f, 1, true, 0.3f, {{0.8f, 0.5f}}, {{0.6f, 0.5f}}},
        {"vertical from the bottom", FillMethod::Vertical, 0.5f, 0, true, 0.5f, {{0.5f, 0.25f}}, {{0.5f, 0.75f}}},
        {"vertical from the top", FillMethod::Vertical, 0.25f, 1, true, 0.25f, {{0.5f, 0.9f}}, {{0.5f, 0.6f}}},
        {"radial quarter from the top, clockwise", FillMethod::Radial360, 0.25f, 0, true, 0.25f, {{0.75f, 0.75f}},
         {{0.25f, 0.75f}, {0.75f, 0.25f}}},
        {"radial quarter from the top, counter-clockwise", FillMethod::Radial360, 0.25f, 0, false, 0.25f,
         {{0.25f, 0.75f}}, {{0.75f, 0.75f}}},
        {"radial eighth from the top: one triangle up to the corner", FillMethod::Radial360, 0.125f, 0, true, 0.125f,
         {{0.6f, 0.9f}}, {{0.9f, 0.6f}}},
        {"radial three quarters from the right", FillMethod::Radial360, 0.75f, 1, true, 0.75f,
         {{0.75f, 0.25f}, {0.25f, 0.25f}, {0.25f, 0.75f}}, {{0.75f, 0.75f}}},
        {"radial empty", FillMethod::Radial360, 0, 0, true, 0, {}, {{0.5f, 0.9f}}},
        {"radial full", FillMethod::Radial360, 1, 0, true, 1, {{0.1f, 0.1f}}, {}},
        {"fill beyond 1 is full", FillMethod::Horizontal, 7, 0, true, 1, {{0.99f, 0.5f}}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const auto poly = FillPolygon(k.method, k.amount, k.origin, k.clockwise);
        // Area alone cannot tell a left fill from a right one of the same amount, so the sample
        // points check where the shape lies.
        EXPECT_NEAR(PolygonArea(poly), k.area, 1e-4f);
        for (const Vec2& p : k.inside) EXPECT_TRUE(PolygonContains(poly, p)) << p.x << "," << p.y;
        for (const Vec2& p : k.outside) EXPECT_FALSE(PolygonContains(poly, p)) << p.x << "," << p.y;
    }
}

TEST_F(UiLayoutTest, DrawListIsBackToFront) {
    // The canvas with the higher order is created first, so creation order alone would put T at
    // the front of the list instead of the end.
    Entity* top = MakeCanvas(*world, "Top", 3);
    Entity* base = MakeCanvas(*world, "Base", 0);
    Entity* a = MakeRect(*world, base, "A", 0, 0, 10, 10);
    a->AddComponent<Image>();
    // A child of A, so it must come after its parent but before A's later sibling C.
    Entity* b = MakeRect(*world, a, "B", 0, 0, 10, 10);
    b->AddComponent<Text>()->text = "b";
    Entity* hidden = MakeRect(*world, base, "Hidden", 0, 0, 10, 10);
    hidden->AddComponent<Image>();
    hidden->SetActive(false);
    Entity* off = MakeRect(*world, base, "Off", 0, 0, 10, 10);
    // A disabled image on an active entity is left out just as the inactive entity above is.
    off->AddComponent<Image>()->enabled = false;
    Entity* c = MakeRect(*world, base, "C", 0, 0, 10, 10);
    c->AddComponent<Image>()->color = {1, 1, 1, 0.5f};
    Button* pressed = c->AddComponent<Button>();
    Entity* t = MakeRect(*world, top, "T", 0, 0, 10, 10);
    t->AddComponent<Image>();
    ui().Layout();
    std::vector<std::string> names;
    for (const UiDrawItem& item : ui().DrawList()) names.push_back(item.entity->name);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C", "T"}));
    pressed->interactable = false;  // the disabled tint multiplies in
    // The list is built anew from current button state, so no layout is needed after the change. C
    // is at index 2: its alpha of 0.5 is halved by the tint to 0.25, and its red of 1 becomes
    // 0.78.
    const auto items = ui().DrawList();
    EXPECT_FLOAT_EQ(items[2].color.a, 0.25f);
    EXPECT_FLOAT_EQ(items[2].color.r, 0.78f);
}

TEST_F(UiLayoutTest, GuiTextureSitsAtItsViewportPositionPlusInset) {
    input().SetScreenSize(1000, 500);
    Entity* bar = world->CreateEntity("Bar");
    auto* g = bar->AddComponent<GUITexture>();
    // The entity's position is a fraction of the screen, giving (250, 250) on 1000 by 500. The
    // inset is added in pixels, and an x of -32 centres the 64 wide bar on that point.
    g->pixelInset = {-32, 10, 64, 8};
    bar->transform().SetPosition({0.25f, 0.5f, 0});
    ExpectRect(g->ScreenRect(), {250 - 32, 250 + 10, 64, 8});
}

TEST_F(UiLayoutTest, ImmediateGuiListLastsOneFrame) {
    Entity* e = world->CreateEntity("Painter");
    auto* painter = e->AddComponent<UiListener>();
    Frame();
    ASSERT_EQ(Gui::Items().size(), 2u);
    EXPECT_EQ(Gui::Items()[0].texture, "pad");
    ExpectRect(Gui::Items()[0].rect, {10, 20, 30, 40});
    EXPECT_FLOAT_EQ(Gui::Items()[0].color.r, 1);
    EXPECT_FLOAT_EQ(Gui::Items()[0].color.g, 0);
    EXPECT_EQ(Gui::Items()[1].text, "hello");
    Frame();
    EXPECT_EQ(Gui::Items().size(), 2u) << "cleared, then drawn again";
    // A disabled painter issues nothing, and the list is still emptied, so no stale items remain
    // on screen.
    painter->SetEnabled(false);
    Frame();
    EXPECT_TRUE(Gui::Items().empty());
    // Immediate GUI coordinates count y down from the top: 100 below the top of an 800 high screen
    // is 700 from the bottom.
    EXPECT_EQ(Gui::ToScreen({5, 100}), Vec2(5, 700));
}

// A 400 wide viewport at x 100 to 500 showing content 1000 wide, which leaves 600 pixels of
// travel. Slot starts at the left edge of the view and Far begins at 900 on screen, out of sight.
// Both buttons report the same "click", so tests tell them apart by where they press.
class UiScrollTest : public UiLayoutTest {
protected:
    UiScrollTest() {
        Entity* canvas = MakeCanvas(*world);
        Entity* view = MakeRect(*world, canvas, "View", 100, 100, 400, 200);
        view->AddComponent<Image>();
        scroll = view->AddComponent<ScrollRect>();
        // Limits dragging to the horizontal axis.
        scroll->vertical = false;
        content = MakeRect(*world, view, "Content", 0, 0, 1000, 200);
        scroll->content = content;
        Button* slot = MakeButton(*world, content, "Slot", 0, 0, 100, 200);
        Entity* listener = world->CreateEntity("Listener");
        listener->AddComponent<UiListener>();
        slot->onClick.push_back(Bind(listener, "Clicked"));
        far = MakeButton(*world, content, "Far", 800, 0, 100, 200);
        far->onClick.push_back(Bind(listener, "Clicked"));
    }
    ScrollRect* scroll = nullptr;
    Entity* content = nullptr;
    Button* far = nullptr;
};

TEST_F(UiScrollTest, DraggingMovesTheContentAndDoesNotClick) {
    // The finger lands on Slot, so the same touch could become either a click or a drag.
    input().TouchDown(1, 150, 200);
    Frame();
    input().TouchMove(1, 145, 200);  // under the drag threshold
    Frame();
    ExpectRect(content->GetComponent<RectTransform>()->screenRect(), {100, 100, 1000, 200});
    input().TouchMove(1, 50, 200);  // 100 px left of where it went down
    Frame();
    input().TouchUp(1);
    Frame();
    // The content moves the full 100 pixels from the press point; the distance used up by the
    // threshold is not lost. Normalized, that is 100 of the 600 pixels of travel.
    ExpectRect(content->GetComponent<RectTransform>()->screenRect(), {0, 100, 1000, 200});
    EXPECT_TRUE(said.empty()) << "a drag is no click";
    EXPECT_NEAR(scroll->normalizedPosition().x, 100.0f / 600.0f, 1e-4f);

    // Clamped: the content cannot leave the viewport uncovered.
    input().TouchDown(1, 150, 200);
    input().TouchMove(1, 2000, 200);
    Frame();
    // The press and the long move are queued together, so a second frame is run before the result
    // is checked. The drag asks for 1850 pixels to the right, but only 100 remain before the
    // content's left edge meets the viewport's.
    Frame();
    input().TouchUp(1);
    Frame();
    ExpectRect(content->GetComponent<RectTransform>()->screenRect(), {100, 100, 1000, 200});
    EXPECT_NEAR(scroll->normalizedPosition().x, 0, 1e-4f);
}

TEST_F(UiScrollTest, ContentOutsideTheViewportIsClippedAndNotHit) {
    ui().Layout();
    // Far covers x 900 to 1000 at this point, so the miss is due to clipping and not to empty
    // space.
    EXPECT_FALSE(ui().HitTest({950, 200}).entity) << "'Far' lies right of the viewport";
    // Position 1 scrolls to the end: the content's left edge goes to 100 - 600 = -500, which
    // brings Far to 300 to 400 and under the tap at 350.
    scroll->SetNormalizedPosition({1, 0});
    ui().Layout();
    ExpectRect(content->GetComponent<RectTransform>()->screenRect(), {-500, 100, 1000, 200});
    EXPECT_EQ(ui().HitTest({350, 200}).entity, far->entity());
    input().TouchDown(1, 350, 200);
    input().TouchUp(1);
    Frame();
    Frame();
    EXPECT_EQ(said, (std::vector<std::string>{"click"}));
}

TEST_F(UiLayoutTest, DropdownOpensChoosesAndReports) {
    Entity* canvas = MakeCanvas(*world);
    Entity* e = MakeRect(*world, canvas, "Language", 100, 500, 200, 40);
    e->AddComponent<Image>();
    auto* d = e->AddComponent<Dropdown>();
    d->options = {"English", "Deutsch", "Español"};
    Entity* caption = MakeRect(*world, e, "Caption", 0, 0, 200, 40);
    // The dropdown copies its current caption into this text. The first frame fills it from option
    // 0.
    d->captionText = caption->AddComponent<Text>();
    Entity* listener = world->CreateEntity("Listener");
    listener->AddComponent<UiListener>();
    d->onValueChanged.push_back(Bind(listener, "Chosen"));
    Frame();
    EXPECT_EQ(d->caption, "English");
    EXPECT_EQ(caption->GetComponent<Text>()->text, "English");

    input().TouchDown(1, 200, 520);
    input().TouchUp(1);
    Frame();
    Frame();
    ASSERT_TRUE(d->expanded());
    ASSERT_EQ(ui().openLists().size(), 1u);
    // Rows are as large as the box and hang below it. The box starts at y 500, so the first row
    // takes 460 to 500 and the second 420 to 460, which is where the next tap at 440 lands.
    ExpectRect(ui().openLists()[0].rows[1], {100, 420, 200, 40});
    input().TouchDown(1, 200, 440);  // the second row
    input().TouchUp(1);
    Frame();
    Frame();
    EXPECT_FALSE(d->expanded());
    EXPECT_EQ(d->value, 1);
    EXPECT_EQ(d->caption, "Deutsch");
    EXPECT_EQ(caption->GetComponent<Text>()->text, "Deutsch");
    // A single entry shows that opening the list reported nothing and the choice was reported
    // once, by index.
    EXPECT_EQ(said, (std::vector<std::string>{"chosen 1"}));

    // A press elsewhere closes an open list without choosing.
    d->SetExpanded(true);
    input().TouchDown(1, 1000, 100);
    input().TouchUp(1);
    Frame();
    Frame();
    EXPECT_FALSE(d->expanded());
    EXPECT_EQ(d->value, 1);
    // With three options the highest index is 2.
    d->SetValue(99);  // clamped
    EXPECT_EQ(d->value, 2);
}

}  // namespace
}  // namespace vx::test
