/*
 * Turns the entity trees under registered canvases into flat element lists with screen geometry,
 * and uses that geometry for hit tests, drawing and pointer presses. Canvases come and go through
 * Track(); Layout() rebuilds the lists when the canvases or the world's structure changed, places
 * parents before children and gathers the open drop-down lists. BeginFrame() lays out, sends the
 * input snapshot through OnDown, OnMove and OnUp, and lays out again if that left the layout
 * stale. HitTest, FindElement and DrawList refresh a stale layout first, because the lists hold
 * raw pointers into the scene. Script presses become touches and return through the same dispatch.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace vx {

namespace {

// Sibling indices from the root down, persistent roots first: sorts entities in scene order.
std::vector<int> SceneOrderKey(const Entity& e) {
    // Collected from the entity upwards and then reversed, so that comparing two keys decides at
    // the root first. Child 1 of a persistent root at index 2 gives {0, 2, 1} and sorts before a
    // non-persistent root at index 0, which gives {1, 0}.
    std::vector<int> key;
    const Entity* at = &e;
    for (; at->parent(); at = at->parent()) key.push_back(at->SiblingIndex());
    key.push_back(at->SiblingIndex());
    key.push_back(at->world().IsPersistent(at) ? 0 : 1);
    std::reverse(key.begin(), key.end());
    return key;
}

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

// Returns false and leaves out untouched when the map is flat, such as a scale of 0 on one axis.
// out must be a different object, since its fields are written while the old ones are still read.
// Scale 2 with offset (100, 50) inverts to scale 0.5 with offset (-50, -25).
bool Affine2::Invert(Affine2& out) const {
    const float det = x.x * y.y - y.x * x.y;
    if (!std::isfinite(det) || std::fabs(det) < 1e-12f) return false;
    const float inv = 1.0f / det;
    out.x = Vec2(y.y, -x.y) * inv;
    out.y = Vec2(-y.x, x.x) * inv;
    out.o = -(out.x * o.x + out.y * o.y);
    return true;
}

// Takes the point into element space, so a rotated element is tested by its true shape and not by
// its bounding box. Edges count as inside.
bool UiElement::Contains(const Vec2& p) const {
    if (!invertible) return false;
    const Vec2 local = fromScreen.Apply(p);
    const Vec2 a = -pivot * size;
    const Vec2 b = (Vec2(1) - pivot) * size;
    // A negative size swaps the two corners, so they are put in order before the comparison.
    const Vec2 lo = glm::min(a, b), hi = glm::max(a, b);
    return local.x >= lo.x && local.x <= hi.x && local.y >= lo.y && local.y <= hi.y;
}

// ---------------------------------------------------------------- tracking and structure

World& UiSystem::world() const { return world_ ? *world_ : World::Get(); }

// Registers a canvas that is active in an active hierarchy and removes it in any other case.
// registered_ holds raw pointers, so a canvas has to be taken out here before it is destroyed.
// Repeated calls with active set do not add it twice.
void UiSystem::Track(Canvas& canvas, bool active) {
    Entity* e = canvas.entity();
    if (!e) return;
    if (active && e->IsActiveInHierarchy()) {
        UiSystem& ui = e->world().GetSystem<UiSystem>();
        ui.world_ = &e->world();
        if (std::find(ui.registered_.begin(), ui.registered_.end(), &canvas) == ui.registered_.end())
            ui.registered_.push_back(&canvas);
        ui.canvasesChanged_ = true;
    } else if (UiSystem* ui = e->world().FindSystem<UiSystem>()) {
        ui->registered_.erase(std::remove(ui->registered_.begin(), ui->registered_.end(), &canvas), ui->registered_.end());
        ui->canvasesChanged_ = true;
    }
}

// Appends the entity and then its subtree, depth first, so a parent's index is lower than those of
// its children; LayoutCanvas relies on that. Hidden entities are listed too and filtered by the
// readers. If an entity has several components of one kind, the first counts.
void UiSystem::BuildFrom(UiCanvasLayout& layout, Entity& entity, int parent) {
    UiElement el;
    el.entity = &entity;
    el.parent = parent;
    for (const auto& c : entity.components()) {
        Component* p = c.get();
        if (!el.rect) el.rect = dynamic_cast<RectTransform*>(p);
        if (!el.image) el.image = dynamic_cast<Image*>(p);
        if (!el.text) el.text = dynamic_cast<Text*>(p);
        if (!el.button) el.button = dynamic_cast<Button*>(p);
        if (!el.dropdown) el.dropdown = dynamic_cast<Dropdown*>(p);
        if (!el.scroll) el.scroll = dynamic_cast<ScrollRect*>(p);
    }
    el.graphic = el.image ? static_cast<Graphic*>(el.image) : static_cast<Graphic*>(el.text);
    // Children refer to their parent by index because push_back may move the elements in memory.
    const int index = static_cast<int>(layout.elements.size());
    layout.elements.push_back(el);
    for (const auto& child : entity.children()) BuildFrom(layout, *child, index);
}

void UiSystem::Rebuild() {
    // Pointers handed out earlier by FindElement, and references into canvases(), end here.
    layouts_.clear();
    std::vector<std::pair<std::vector<int>, Canvas*>> roots;
    for (Canvas* c : registered_) {
        // A canvas inside another canvas is laid out as part of the outer one.
        bool nested = false;
        for (const Entity* p = c->entity()->parent(); p && !nested; p = p->parent()) nested = p->GetComponent<Canvas>() != nullptr;
        if (!nested) roots.emplace_back(SceneOrderKey(*c->entity()), c);
    }
    std::sort(roots.begin(), roots.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [key, canvas] : roots) {
        UiCanvasLayout layout;
        layout.canvas = canvas;
        BuildFrom(layout, *canvas->entity(), -1);
        layouts_.push_back(std::move(layout));
    }
    builtVersion_ = world().structureVersion();
    canvasesChanged_ = false;
}

// ---------------------------------------------------------------- layout

void UiSystem::Layout() {
    // Only a change of structure or of the canvases needs new lists. Changed fields such as
    // anchors or sizes are read again by the placement below on each call.
    if (canvasesChanged_ || builtVersion_ != world().structureVersion()) Rebuild();
    // Scene order already; a stable sort by sorting order keeps it among equals.
    std::stable_sort(layouts_.begin(), layouts_.end(), [](const UiCanvasLayout& a, const UiCanvasLayout& b) {
        return a.canvas->sortingOrder < b.canvas->sortingOrder;
    });
    const int w = Screen::Width(world());
    const int h = Screen::Height(world());
    // A disabled canvas keeps its place in layouts_ with its old geometry, which is why hit tests
    // and DrawList check enabled themselves.
    for (UiCanvasLayout& layout : layouts_)
        if (layout.canvas->enabled) LayoutCanvas(layout, w, h);
    // Rows are derived from the drop-downs' bounds, so this has to follow the placement.
    CollectOpenLists();
    layoutStale_ = false;
}

void UiSystem::EnsureLayout() {
    if (layoutStale_ || canvasesChanged_ || builtVersion_ != world().structureVersion()) Layout();
}

namespace {

// Derives corners, bounds and the inverse map from size, pivot and toScreen, which must be set
// before the call. An element of 100 by 50 pixels turned by 90 degrees gets bounds of 50 by 100.
void FinishGeometry(UiElement& e) {
    const Vec2 lo = -e.pivot * e.size;
    const Vec2 hi = (Vec2(1) - e.pivot) * e.size;
    e.corners = {e.toScreen.Apply(lo), e.toScreen.Apply({hi.x, lo.y}), e.toScreen.Apply(hi),
                 e.toScreen.Apply({lo.x, hi.y})};
    Vec2 mn = e.corners[0], mx = e.corners[0];
    for (const Vec2& c : e.corners) {
        mn = glm::min(mn, c);
        mx = glm::max(mx, c);
    }
    e.bounds = Rect::MinMax(mn, mx);
    e.invertible = e.toScreen.Invert(e.fromScreen);
}

}  // namespace

void UiSystem::LayoutCanvas(UiCanvasLayout& layout, int screenW, int screenH) {
    const float s = layout.canvas->ScaleFactor(screenW, screenH);
    layout.scale = s;
    UiElement& root = layout.elements[0];
    // The root covers the whole screen in canvas units: 1920 by 1080 pixels at a scale of 1.5 make
    // 1280 by 720.
    root.size = Vec2(static_cast<float>(screenW), static_cast<float>(screenH)) / s;
    root.pivot = Vec2(0.5f);
    root.toScreen = {{s, 0}, {0, s}, {screenW * 0.5f, screenH * 0.5f}};
    root.clipped = false;
    FinishGeometry(root);
    // The canvas's own RectTransform only receives the result; its anchors have no say in the
    // root's size or place.
    if (RectTransform* r = root.rect) {
        r->size_ = root.size;
        r->screenRect_ = root.bounds;
        r->corners_ = root.corners;
    }

    // The canvas entity's placement follows the screen, so that the world positions of UI
    // entities are screen pixels (a tween to world y 700 ends 700 pixels above the bottom).
    Transform& t = root.entity->transform();
    const Vec3 centre{screenW * 0.5f, screenH * 0.5f, 0};
    if (t.position() != centre) t.SetPosition(centre);
    if (t.rotation() != Math::kIdentity) t.SetRotation(Math::kIdentity);
    const Transform* parent = t.parentTransform();
    const Vec3 parentScale = parent ? parent->lossyScale() : Vec3(1);
    // Divides out the parent's scale so that the world scale comes to s: with s = 2 under a parent
    // scaled by 0.5 the local scale is 4. The lower limit avoids a division by zero.
    const Vec3 wantScale = Vec3(s) / glm::max(parentScale, Vec3(1e-12f));
    if (t.localScale() != wantScale) t.SetLocalScale(wantScale);

    for (size_t i = 1; i < layout.elements.size(); ++i) LayoutElement(layout, i);
}

// Places one element relative to its parent, whose geometry must already be final. A RectTransform
// supplies anchors, pivot and size; rotation and scale then come from the Transform, and the
// result goes back to the RectTransform for others to read.
void UiSystem::LayoutElement(UiCanvasLayout& layout, size_t index) {
    UiElement& e = layout.elements[index];
    const UiElement& p = layout.elements[static_cast<size_t>(e.parent)];
    Transform& t = e.entity->transform();
    Vec3 lp = t.localPosition();
    if (RectTransform* r = e.rect) {
        // All positions here are relative to the parent's pivot. In an 800 by 600 parent with a
        // centred pivot, parentMin is (-400, -300), and both anchors at (1, 1) give the reference
        // (400, 300). An anchoredPosition of (-20, -10) then places the element at (380, 290).
        const Vec2 parentMin = -p.pivot * p.size;
        const Vec2 aMin = parentMin + r->anchorMin * p.size;
        const Vec2 aMax = parentMin + r->anchorMax * p.size;
        const Vec2 reference = aMin + (aMax - aMin) * r->pivot;
        // Someone moved the entity since layout last placed it: that move wins.
        if (r->wrote_ && (lp.x != r->written_.x || lp.y != r->written_.y))
            r->anchoredPosition = Vec2(lp.x, lp.y) - reference;
        // The test above compares with written_, the place last set here. A changed anchor or
        // parent size therefore keeps anchoredPosition and moves the entity, while an outside move
        // changes anchoredPosition.
        const Vec2 desired = reference + r->anchoredPosition;
        if (lp.x != desired.x || lp.y != desired.y) {
            lp = Vec3(desired, lp.z);
            t.SetLocalPosition(lp);
        }
        r->wrote_ = true;
        r->written_ = desired;
        // With the anchors apart the element stretches: anchors 0 and 1 across an 800 wide parent
        // and a sizeDelta of -40 give a width of 760. With the anchors together, sizeDelta is the
        // size.
        e.size = (aMax - aMin) + r->sizeDelta;
        e.pivot = r->pivot;
    } else {
        e.size = p.size;
        e.pivot = p.pivot;
    }
    // Rotation and scale about the pivot; a rotation out of the screen's plane flattens onto it.
    const Quat& q = t.localRotation();
    const Vec3& sc = t.localScale();
    Affine2 local{{sc.x, 0}, {0, sc.y}, Vec2(lp.x, lp.y)};
    if (q != Math::kIdentity) {
        // Keeping only x and y of the rotated axes does the flattening: a turn of 60 degrees about
        // y halves the width.
        const glm::mat3 rot = glm::mat3_cast(q);
        local.x = Vec2(rot[0]) * sc.x;
        local.y = Vec2(rot[1]) * sc.y;
    }
    e.toScreen = p.toScreen.Then(local);
    FinishGeometry(e);

    // A scroll view clips what is below it, not its own graphic. Nested views intersect their
    // clips, so an inner view's content never shows outside the outer one. The clip is the view's
    // bounding box, also when the view is rotated.
    const bool parentClips = p.scroll && p.scroll->enabled;
    e.clipped = p.clipped || parentClips;
    if (parentClips) e.clip = p.clipped ? Rect::Intersect(p.clip, p.bounds) : p.bounds;
    else e.clip = p.clip;

    if (RectTransform* r = e.rect) {
        r->size_ = e.size;
        r->screenRect_ = e.bounds;
        r->corners_ = e.corners;
    }
    if (e.dropdown) e.dropdown->RefreshCaption();
}

void UiSystem::CollectOpenLists() {
    openLists_.clear();
    for (const UiCanvasLayout& layout : layouts_) {
        for (const UiElement& e : layout.elements) {
            Dropdown* d = e.dropdown;
            if (!d || !d->expanded()) continue;
            // A list does not stay open behind a hidden or disabled drop-down; it is closed here
            // and does not reopen when the drop-down returns.
            if (!layout.canvas->enabled || !d->enabled || !e.entity->IsActiveInHierarchy()) {
                d->SetExpanded(false);
                continue;
            }
            UiOpenList list;
            list.dropdown = d;
            list.scale = layout.scale;
            // Rows hang directly below the box and share its size. For a box at y 500 with a
            // height of 40, row 0 starts at y 460 and row 1 at y 420.
            for (size_t i = 0; i < d->options.size(); ++i)
                list.rows.push_back({e.bounds.x, e.bounds.y - (i + 1) * e.bounds.height, e.bounds.width, e.bounds.height});
            openLists_.push_back(std::move(list));
        }
    }
}

// ---------------------------------------------------------------- queries

const UiElement* UiSystem::FindElement(const Entity* entity) {
    EnsureLayout();
    return FindLaidOut(entity);
}

// Searches the last layout without refreshing it, for callers that have just done so. It also
// finds hidden elements and those on disabled canvases, and the result is valid until the next
// Rebuild().
const UiElement* UiSystem::FindLaidOut(const Entity* entity) const {
    if (!entity) return nullptr;
    for (const UiCanvasLayout& layout : layouts_)
        for (const UiElement& e : layout.elements)
            if (e.entity == entity) return &e;
    return nullptr;
}

UiHit UiSystem::HitTest(const Vec2& p) {
    EnsureLayout();
    return HitTestLaidOut(p);
}

// Walks against the drawing order, open lists first and then canvases and elements from the last
// to the first, so the first match is the topmost. Colour is not looked at: a fully transparent
// graphic still takes the hit.
UiHit UiSystem::HitTestLaidOut(const Vec2& p) const {
    UiHit hit;
    for (auto it = openLists_.rbegin(); it != openLists_.rend(); ++it) {
        for (size_t r = 0; r < it->rows.size(); ++r) {
            if (it->rows[r].Contains(p)) {
                // canvas stays -1 for a row, which makes TargetsAt() return no targets, so the
                // control behind the list is not pressed.
                hit.list = it->dropdown;
                hit.row = static_cast<int>(r);
                hit.entity = it->dropdown->entity();
                return hit;
            }
        }
    }
    for (int c = static_cast<int>(layouts_.size()) - 1; c >= 0; --c) {
        const UiCanvasLayout& layout = layouts_[static_cast<size_t>(c)];
        if (!layout.canvas->enabled) continue;
        for (int i = static_cast<int>(layout.elements.size()) - 1; i >= 0; --i) {
            const UiElement& e = layout.elements[static_cast<size_t>(i)];
            const Graphic* g = e.graphic;
            if (!g || !g->enabled || !g->raycastTarget) continue;
            if (!e.entity->IsActiveInHierarchy()) continue;
            if (e.clipped && !e.clip.Contains(p)) continue;
            if (!e.Contains(p)) continue;
            hit.canvas = c;
            hit.element = i;
            hit.entity = e.entity;
            return hit;
        }
    }
    return hit;
}

// Climbs from the hit element to the root and takes the nearest enabled button or drop-down and,
// separately, the nearest enabled scroll view. A label inside a button inside a scroll view thus
// yields both, so the press can turn into a drag. A control that is enabled but not interactable
// still ends the search, so the press does not pass to a control further up.
UiSystem::Targets UiSystem::TargetsOf(const UiCanvasLayout& layout, int element) const {
    Targets t;
    for (int i = element; i >= 0; i = layout.elements[static_cast<size_t>(i)].parent) {
        const UiElement& e = layout.elements[static_cast<size_t>(i)];
        if (!t.control) {
            if (e.button && e.button->enabled) {
                t.button = e.button;
                t.control = e.entity;
            } else if (e.dropdown && e.dropdown->enabled) {
                t.dropdown = e.dropdown;
                t.control = e.entity;
            }
        }
        if (!t.scroll && e.scroll && e.scroll->enabled) t.scroll = e.scroll;
    }
    return t;
}

UiSystem::Targets UiSystem::TargetsAt(const UiHit& hit) const {
    if (hit.canvas < 0) return {};
    return TargetsOf(layouts_[static_cast<size_t>(hit.canvas)], hit.element);
}

std::vector<UiDrawItem> UiSystem::DrawList() {
    EnsureLayout();
    std::vector<UiDrawItem> out;
    for (const UiCanvasLayout& layout : layouts_) {
        if (!layout.canvas->enabled) continue;
        for (const UiElement& e : layout.elements) {
            // Elements wholly outside their clip are still listed; the item carries the clip for
            // the front end to apply.
            if (!e.graphic || !e.graphic->enabled || !e.entity->IsActiveInHierarchy()) continue;
            UiDrawItem item;
            item.canvas = layout.canvas;
            item.entity = e.entity;
            item.image = e.image;
            item.text = e.image ? nullptr : e.text;
            item.corners = e.corners;
            item.bounds = e.bounds;
            item.clipped = e.clipped;
            item.clip = e.clip;
            item.color = e.graphic->color;
            if (e.button && e.button->enabled) item.color = Multiply(item.color, e.button->CurrentTint());
            item.scale = layout.scale;
            out.push_back(item);
        }
    }
    return out;
}

// ---------------------------------------------------------------- pointer dispatch

void UiSystem::BeginFrame(World& w) {
    world_ = &w;
    gui_.clear();
    guiColor = Color{};
    // Held presses keep the dispatch running even when the last canvas has gone, so that they can
    // still end.
    if (layouts_.empty() && registered_.empty() && presses_.empty()) return;
    Layout();
    if (const Input* input = w.FindSystem<Input>()) Dispatch(input->snapshot());
    // What the presses changed (open lists, scrolled content, bindings' work) shows this frame.
    if (layoutStale_) Layout();
}

void UiSystem::Dispatch(const InputSnapshot& input) {
    struct Event {
        int source;
        TouchPhase phase;
        Vec2 position;
    };
    // A contact can appear both as a touch and as the pointer. Touches made from the pointer and a
    // pointer made from a touch are both left out, so each contact gives one event under one
    // source.
    std::vector<Event> events;
    for (const Touch& t : input.touches)
        if (!t.fromPointer) events.push_back({t.fingerId, t.phase, t.position});
    const PointerState& p = input.pointer;
    if (!p.fromTouch) {
        if (p.down[0]) events.push_back({kMouseSource, TouchPhase::Began, p.position});
        else if (p.up[0]) events.push_back({kMouseSource, TouchPhase::Ended, p.position});
        else if (p.held[0]) events.push_back({kMouseSource, TouchPhase::Moved, p.position});
    }
    // A press whose source vanished without an end (the pointer switched to a finger) is canceled.
    for (size_t i = 0; i < presses_.size();) {
        // OnUp erases the entry, so source is copied first, and the index stays put because the
        // next entry moves into its place.
        const int source = presses_[i].source;
        const bool seen = std::any_of(events.begin(), events.end(), [&](const Event& e) { return e.source == source; });
        if (!seen) OnUp(source, presses_[i].last, true);
        else ++i;
    }
    for (const Event& e : events) {
        switch (e.phase) {
            case TouchPhase::Began: OnDown(e.source, e.position); break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary: OnMove(e.source, e.position); break;
            case TouchPhase::Ended: OnUp(e.source, e.position, false); break;
            case TouchPhase::Canceled: OnUp(e.source, e.position, true); break;
        }
    }
}

// openLists_ itself is left alone, as it is being iterated; the closed lists drop out of it at the
// layout that the stale flag asks for.
void UiSystem::CloseListsExcept(const Dropdown* keep) {
    bool closed = false;
    for (const UiOpenList& list : openLists_) {
        if (list.dropdown != keep) {
            list.dropdown->SetExpanded(false);
            closed = true;
        }
    }
    if (closed) layoutStale_ = true;
}

void UiSystem::OnDown(int source, const Vec2& position) {
    for (const PressState& p : presses_)
        if (p.source == source) return;  // already pressed (a doubled event)
    EnsureLayout();
    const UiHit hit = HitTest(position);
    PressState press;
    press.source = source;
    press.start = press.last = position;
    // Pressing a row only remembers it. The value is set on release, and the list stays open until
    // then.
    if (hit.list) {
        press.list = hit.list;
        press.row = hit.row;
        presses_.push_back(press);
        return;
    }
    press.targets = TargetsAt(hit);
    // A press anywhere else closes open lists. The pressed drop-down is spared because its click
    // toggles it on release: closed here, it would open again.
    CloseListsExcept(press.targets.dropdown.get());
    Button* button = press.targets.button.get();
    press.pressedButton = button && button->interactable;
    if (Dropdown* d = press.targets.dropdown.get()) press.eligibleForClick = d->interactable;
    // Stored before FirePointerDown, so that code run by the button already finds the press
    // recorded.
    presses_.push_back(press);
    if (press.pressedButton) {
        // A count and not a flag, since several fingers can hold one button: with two down,
        // lifting one leaves 1.
        ++button->presses_;
        layoutStale_ = true;
        button->FirePointerDown();
    }
}

// Moves matter only to a press that began inside a scroll view. Without one, a finger may wander
// off a button and come back, and its release still clicks.
void UiSystem::OnMove(int source, const Vec2& position) {
    auto it = std::find_if(presses_.begin(), presses_.end(), [&](const PressState& p) { return p.source == source; });
    if (it == presses_.end()) return;
    Vec2 delta = position - it->last;
    it->last = position;
    ScrollRect* scroll = it->targets.scroll.get();
    if (!scroll) return;
    if (!it->dragging) {
        // Small jitter must not spoil a tap. A finger 6 pixels from its start does nothing; at 12
        // pixels the drag begins and scrolls by the full 12, so the content catches up with the
        // finger. From then on the press can no longer click.
        if (glm::length(position - it->start) < kDragThreshold) return;
        it->dragging = true;
        it->eligibleForClick = false;
        delta = position - it->start;
    }
    if (delta == Vec2(0)) return;
    EnsureLayout();
    ScrollBy(*scroll, delta);
}

void UiSystem::OnUp(int source, const Vec2& position, bool canceled) {
    auto it = std::find_if(presses_.begin(), presses_.end(), [&](const PressState& p) { return p.source == source; });
    if (it == presses_.end()) return;
    // Copied and erased before any callback runs, so the source can be pressed again and a handler
    // that changes presses_ does not invalidate the entry in use.
    const PressState press = *it;
    presses_.erase(it);

    if (Dropdown* list = press.list.get()) {
        if (canceled) return;
        EnsureLayout();
        const UiHit hit = HitTest(position);
        // The finger has to lift from the row it pressed; sliding to another row or off the list
        // chooses nothing and leaves the list open.
        if (hit.list == list && hit.row == press.row) {
            list->SetExpanded(false);
            layoutStale_ = true;
            list->SetValue(press.row);
        }
        return;
    }
    // Runs for canceled presses, and when the finger has left the button, so that a press counted
    // in OnDown is taken back and its pointer down gets a matching pointer up.
    if (Button* b = press.targets.button.get(); b && press.pressedButton) {
        b->presses_ = std::max(0, b->presses_ - 1);
        layoutStale_ = true;
        b->FirePointerUp();
    }
    if (canceled || !press.eligibleForClick || !press.targets.control) return;
    if (!press.pressedButton && !press.targets.dropdown) return;
    // FirePointerUp may have changed the scene, so the release point is tested afresh. Controls
    // are compared, not graphics: pressing a button's label and lifting from its icon still
    // clicks.
    EnsureLayout();
    const Targets now = TargetsAt(HitTest(position));
    if (!now.control || now.control.get() != press.targets.control.get()) return;
    layoutStale_ = true;
    if (Button* b = now.button.get()) {
        // Checked again because the button may have stopped being interactable while it was held.
        if (b->interactable) b->FireClick();
    } else if (Dropdown* d = now.dropdown.get()) {
        if (d->interactable) d->SetExpanded(!d->expanded());
    }
}

// ---------------------------------------------------------------- scroll views

namespace {
// Also reports the layout that holds the element, so that ScrollBy can tell whether view and
// content share a canvas. owner is left as it was when nothing is found.
UiElement* FindMutable(std::vector<UiCanvasLayout>& layouts, const Entity* entity, UiCanvasLayout** owner) {
    for (UiCanvasLayout& layout : layouts) {
        for (UiElement& e : layout.elements) {
            if (e.entity == entity) {
                *owner = &layout;
                return &e;
            }
        }
    }
    return nullptr;
}
}  // namespace

// Moves the content by a screen distance through its anchoredPosition. The content needs a
// RectTransform, a parent element and the same canvas as the view; otherwise an error is logged
// and nothing moves.
void UiSystem::ScrollBy(ScrollRect& scroll, const Vec2& screenDelta) {
    EnsureLayout();
    UiCanvasLayout* viewLayout = nullptr;
    UiCanvasLayout* contentLayout = nullptr;
    const UiElement* view = FindMutable(layouts_, scroll.entity(), &viewLayout);
    UiElement* content = FindMutable(layouts_, scroll.content.get(), &contentLayout);
    if (!view || !content || !content->rect || content->parent < 0 || contentLayout != viewLayout) {
        Log::Error("scroll view '{}': its content is not a UI element below it", scroll.entity()->Path());
        return;
    }
    Vec2 d = screenDelta;
    if (!scroll.horizontal) d.x = 0;
    if (!scroll.vertical) d.y = 0;
    if (!std::isfinite(d.x) || !std::isfinite(d.y)) return;
    if (scroll.movementType == ScrollMovement::Clamped) {
        for (int a = 0; a < 2; ++a) {
            // For a view from 0 to 300 and content from -200 to 300, toMin is 200 and toMax is 0,
            // so the content may rise by up to 200. Content from 200 to 300 gives -200 and 0 and
            // may slide within the view. Sorting the two limits covers both cases.
            const float toMin = view->bounds.min()[a] - content->bounds.min()[a];
            const float toMax = view->bounds.max()[a] - content->bounds.max()[a];
            d[a] = std::clamp(d[a], std::min(toMin, toMax), std::max(toMin, toMax));
        }
    }
    if (d == Vec2(0)) return;
    const UiElement& parent = contentLayout->elements[static_cast<size_t>(content->parent)];
    Affine2 inverse;
    if (!parent.toScreen.Invert(inverse)) return;
    // anchoredPosition is in the parent's units, so 30 pixels at a canvas scale of 2 become 15.
    // Only the linear part applies, because d is a distance and not a point.
    content->rect->anchoredPosition += inverse.ApplyLinear(d);
    // Keep this layout's idea of the content in step for further moves in the same frame.
    content->bounds.x += d.x;
    content->bounds.y += d.y;
    content->rect->screenRect_ = content->bounds;
    // The content's corners and the elements below it follow at the next layout.
    layoutStale_ = true;
}

// 0 means the lower or left edges of view and content meet, 1 the upper or right ones. With a view
// from 0 to 300 and content from -200 to 300 the range is 200 and the result 1. An axis whose
// content fits in the view reads 0.
Vec2 UiSystem::NormalizedPosition(const ScrollRect& scroll) {
    EnsureLayout();
    const UiElement* view = FindLaidOut(scroll.entity());
    const UiElement* content = FindLaidOut(scroll.content.get());
    if (!view || !content) return Vec2(0);
    Vec2 out(0);
    for (int a = 0; a < 2; ++a) {
        const float range = content->bounds.size()[a] - view->bounds.size()[a];
        if (range > 1e-4f) out[a] = std::clamp((view->bounds.min()[a] - content->bounds.min()[a]) / range, 0.0f, 1.0f);
    }
    return out;
}

void UiSystem::SetNormalizedPosition(ScrollRect& scroll, const Vec2& position) {
    EnsureLayout();
    const UiElement* view = FindLaidOut(scroll.entity());
    const UiElement* content = FindLaidOut(scroll.content.get());
    if (!view || !content) {
        Log::Error("scroll view '{}': its content is not a UI element below it", scroll.entity()->Path());
        return;
    }
    Vec2 d(0);
    for (int a = 0; a < 2; ++a) {
        const float range = content->bounds.size()[a] - view->bounds.size()[a];
        if (range <= 1e-4f) continue;
        // Solves NormalizedPosition for the content's lower edge: position 0 puts it at the view's
        // edge, position 1 a full range below. The move goes through ScrollBy, so its axis
        // switches and clamping hold here too.
        const float want = view->bounds.min()[a] - std::clamp(position[a], 0.0f, 1.0f) * range;
        d[a] = want - content->bounds.min()[a];
    }
    ScrollBy(scroll, d);
}

// ---------------------------------------------------------------- the script's presses

namespace {
// Words for the log only. The first reason that fits the entity itself is given, and being covered
// is what remains when none does.
const char* Why(const Entity& e, const UiElement* el, const Canvas* canvas) {
    if (!e.IsActiveInHierarchy()) return "it is hidden";
    if (canvas && !canvas->enabled) return "its canvas is disabled";
    if (el && el->graphic && !el->graphic->enabled) return "its image is disabled";
    if (el && el->graphic && !el->graphic->raycastTarget) return "its image takes no hits";
    if (el && !el->graphic) return "it has no image to hit";
    return "it is covered";
}
}  // namespace

bool UiSystem::Press(std::string_view path) {
    // Told before the checks, so presses that fail are reported as well.
    Tell({.kind = FedInput::Kind::UiPress, .name = std::string(path)});
    for (const auto& [p, finger] : scriptFingers_) {
        if (p == path) {
            Log::Warning("press '{}': already pressed", path);
            return false;
        }
    }
    World& w = world();
    Entity* e = w.FindPath(path);
    if (!e) {
        Log::Error("press '{}': no entity at that path", path);
        return false;
    }
    Layout();
    const UiCanvasLayout* owner = nullptr;
    const UiElement* el = nullptr;
    int index = -1;
    // Searched by hand because TargetsOf needs the layout and the index as well as the element.
    for (const UiCanvasLayout& layout : layouts_) {
        for (size_t i = 0; i < layout.elements.size(); ++i) {
            if (layout.elements[i].entity == e) {
                owner = &layout;
                el = &layout.elements[i];
                index = static_cast<int>(i);
            }
        }
    }
    if (!el) {
        Log::Error("press '{}': not part of an active canvas", path);
        return false;
    }
    const Vec2 centre = el->Center();
    // Both sides are reduced to their controls before comparing, so naming a button's label counts
    // as hitting the button. Without a control, the entities themselves are compared.
    const Targets intended = TargetsOf(*owner, index);
    const Entity* intendedEntity = intended.control ? intended.control.get() : e;
    const UiHit hit = HitTestLaidOut(centre);
    const Targets actual = TargetsAt(hit);
    const Entity* actualEntity = actual.control ? actual.control.get() : hit.entity;
    bool reacts = true;
    if (actualEntity != intendedEntity) {
        reacts = false;
        const char* why = Why(*e, el, owner->canvas);
        if (actualEntity) Log::Warning("press '{}': {}; the finger lands on '{}'", path, why, actualEntity->Path());
        else Log::Warning("press '{}': {}; nothing there takes the finger", path, why);
    } else if (Button* b = intended.button.get(); b && !b->interactable) {
        reacts = false;
        Log::Warning("press '{}': not interactable; it does not react", path);
    } else if (Dropdown* d = intended.dropdown.get(); d && !d->interactable) {
        reacts = false;
        Log::Warning("press '{}': not interactable; it does not react", path);
    }
    // The finger goes down even when reacts is false, as whatever is on top still takes the touch.
    // The caller must then release the path. Ids count up and are not reused.
    const int finger = nextScriptFinger_++;
    scriptFingers_.emplace_back(std::string(path), finger);
    Input& input = w.GetSystem<Input>();
    const FeedTap::Caused byThePress(input);
    input.TouchDown(finger, centre.x, centre.y);
    return reacts;
}

// Matches the path text given to Press and does not look up the entity, so the finger can be
// lifted even after the entity has gone.
bool UiSystem::Release(std::string_view path) {
    Tell({.kind = FedInput::Kind::UiRelease, .name = std::string(path)});
    for (auto it = scriptFingers_.begin(); it != scriptFingers_.end(); ++it) {
        if (it->first == path) {
            Input& input = world().GetSystem<Input>();
            const FeedTap::Caused byTheRelease(input);
            input.TouchUp(it->second);
            scriptFingers_.erase(it);
            return true;
        }
    }
    Log::Warning("release '{}': it is not pressed", path);
    return false;
}

bool UiSystem::Click(std::string_view path) {
    Tell({.kind = FedInput::Kind::UiClick, .name = std::string(path)});
    const Caused asPartOfTheClick(*this);
    const bool reacts = Press(path);
    // Press returns false both when no finger went down and when one landed on something else.
    // Only the second case needs a release, and scriptFingers_ tells them apart.
    const bool fingerDown = std::any_of(scriptFingers_.begin(), scriptFingers_.end(),
                                        [&](const auto& f) { return f.first == path; });
    if (!fingerDown) return false;  // unknown path or not on a canvas
    Release(path);  // queued behind the down: up in the frame after the press
    return reacts;
}

}  // namespace vx
