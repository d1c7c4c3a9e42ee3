/*
 * Shows a long list through a small set of cells that are recycled as the view scrolls. OnInit
 * checks the layout, InitialBuild finds the template and the grid and clears old cells, and
 * InteriorBuild sizes the content and listens to the ScrollRect. When the first line in view
 * changes, WindowStep moves cells that left the window from listItem to unUseItem, and CreateItem
 * takes those back before it copies the template. AddItem and DelItem renumber the live cells and
 * fill gaps through WindowStep. An index of -1 marks a recycled cell.
 */
#include "ui/UIGroup.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/log/Log.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "ui/UIGroupContentItem.h"

namespace gh {

namespace {

// How the logs show an object: "name (Type)"; nothing for a missing one.
std::string ObjectText(const Object* o) {
    if (!Object::IsLive(o)) return {};
    return o->GetName() + " (" + o->GetTypeName() + ")";
}

// A whole number from a float computation: truncated toward zero, NaN as 0, beyond the range the
// nearest end (so no conversion is undefined, whatever sizes a template or a script gives).
int32_t ToInt(double v) {
    // NaN has to be caught first: it fails both range comparisons below and would reach the cast.
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (v <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// floor(|offset| / pitch): the line an offset of the grid falls in (0 without a usable pitch).
int32_t LineAt(float offset, float pitch) {
    if (!(pitch > 0)) return 0;
    return ToInt(std::floor(std::fabs(offset) / pitch));
}

// Lines that fill `extent`, plus one for the line that is partly in view.
int32_t LinesToFill(float extent, float cell) {
    // An extent of 500 with cells of 120 gives 5 + 1 = 6 lines; the spacing between cells is not
    // counted.
    if (!(cell > 0)) return 1;
    return ToInt(std::ceil(extent / cell) + 1);
}

}  // namespace

Vector4 UIGroup::PaddingVector() const {
    return {static_cast<float>(Padding.left), static_cast<float>(Padding.right),
            static_cast<float>(Padding.top), static_cast<float>(Padding.bottom)};
}

// Takes the components in the order PaddingVector gives them: left, right, top, bottom. Fractions
// are cut toward zero, so 7.9 becomes 7 and -7.9 becomes -7.
void UIGroup::SetPaddingVector(Vector4 v) {
    Padding = {ToMargin(v.x), ToMargin(v.y), ToMargin(v.z), ToMargin(v.w)};
}

int32_t UIGroup::ToMargin(float v) {
    return ToInt(v);
}

// Goes back to the configured perLine, but keeps the arrangement and spacings that an earlier call
// of the longer overload stored.
void UIGroup::OnInit(int32_t itemCount) {
    if (!Buildable(arrangement, perLine)) return;
    maxPerLine = perLine;
    InitialBuild(itemCount);
}

// The height spacing comes before the width spacing; both are floats, so swapped arguments still
// compile. perLineCount goes to maxPerLine only and leaves perLine untouched.
void UIGroup::OnInit(int32_t itemCount, float heightSpace, float widthSpace, Arrangement ment,
                     int32_t perLineCount) {
    if (!Buildable(ment, perLineCount)) return;
    arrangement = ment;
    maxPerLine = perLineCount;
    cellWidthSpace = widthSpace;
    cellHeightSpace = heightSpace;
    InitialBuild(itemCount);
}

bool UIGroup::Buildable(Arrangement ment, int32_t cellsPerLine) {
    // Lines of no cells, or cells of no size along the list, would need endless cells to fill the
    // view (and divide by zero): such a list is refused before anything changes.
    const std::string name = gameObject()->GetName();
    if (cellsPerLine < 1) {
        Log::Error("UIGroup.OnInit: " + name + ": perLine must be at least 1, not " +
                   std::to_string(cellsPerLine) + "; the list is not built");
        return false;
    }
    Transform* tpl = transform()->Find(kTemplateChild);
    RectTransform* tplRect = tpl ? tpl->gameObject()->rectTransform() : nullptr;
    if (!tplRect) return true;  // the build fails on the missing template
    const Vector2 cell = tplRect->sizeDelta();
    // Only the size along the scrolling axis matters here, because LinesToFill divides by it. The
    // negated comparison refuses NaN too.
    if ((ment == Arrangement::Vertical && !(cell.y > 0)) ||
        (ment == Arrangement::Horizontal && !(cell.x > 0))) {
        Log::Error("UIGroup.OnInit: " + name + ": the cell template " + kTemplateChild +
                   " has no size along the list; the list is not built");
        return false;
    }
    return true;
}

// Can be called again for a rebuild: children and template are looked up afresh, and the cell size
// is read from the template once, so a later change of the template's size counts only after the
// next OnInit.
void UIGroup::InitialBuild(int32_t itemCount) {
    SceneObject* go = gameObject();
    viewRectTransform = go->rectTransform();
    scrollRect = go->GetComponent<gh::ScrollRect>();
    Transform* tpl = transform()->Find(kTemplateChild);
    if (!tpl)
        throw std::runtime_error(std::string("UIGroup.OnInit: the child ") + kTemplateChild + " is missing");
    Transform* content = transform()->Find(kGridChild);
    RectTransform* contentRect = content ? content->gameObject()->rectTransform() : nullptr;
    if (!contentRect)
        throw std::runtime_error(std::string("UIGroup.OnInit: the child ") + kGridChild +
                                 " (a RectTransform) is missing");
    template_ = tpl->gameObject();
    grid = contentRect;
    RectTransform* tplRect = tpl->gameObject()->rectTransform();
    Vector2 cell = tplRect ? tplRect->sizeDelta() : Vector2();
    cellHeight = cell.y;
    cellWidth = cell.x;

    if (!scrollRect || !grid || !template_) {
        Log::Error("异常:请检测<" + go->GetName() +
                   ">对象上UIWarpContent对应ScrollRect、grid、renderer 是否存在值...." +
                   ObjectText(scrollRect.Get()) + " _" + ObjectText(grid.Get()) + "_" +
                   ObjectText(template_.Get()));
        return;
    }

    // Zero makes InteriorBuild see a changed count and size the content. With no items it stays
    // zero and no scroll listener is attached; AddEndItem then runs InteriorBuild for the first
    // entry.
    dataCount = 0;
    scrollRect->content = grid;
    grid->SetSizeDelta({5, 5});
    // Every cell goes, live or recycled (deferred to the end of the frame, out of the grid at once).
    while (grid->childCount() > 0) {
        Transform* child = grid->GetChild(0);
        // Detaching lowers childCount right away. Destruction comes later, so without this the
        // loop would not end.
        child->SetParent(nullptr);
        Object::Destroy(child->gameObject());
    }
    listItem.clear();
    unUseItem.clear();
    if (itemCount > 0) {
        SetNormalizedPosition(1);
        InteriorBuild(itemCount);
    }
}

void UIGroup::InteriorBuild(int32_t count) {
    // Has to come before WindowStep, which needs viewCount to know how many lines to fill.
    ArrangementStep();
    if (count != dataCount) {
        dataCount = count;
        ContentSizeStep();
    }
    auto& changed = scrollRect->onValueChanged();
    // Keeps a second build from subscribing twice. It drops every listener of this event,
    // including those added by other code.
    changed.RemoveAllListeners();
    // The listener holds a Ref and looks the group up on each event, so it does nothing once the
    // group is destroyed.
    Ref<UIGroup> self(this);
    changed.AddListener([self](Vector2 v) {
        if (UIGroup* g = self.Get()) g->OnScrollValueChanged(v);
    });
    // Cells still held go back to the recycled queue instead of being forgotten under the grid.
    DropDeadCells();
    std::vector<Ref<UIGroupContentItem>> live = std::move(listItem);
    // A moved-from vector has no specified content, so it is emptied explicitly.
    listItem.clear();
    for (Ref<UIGroupContentItem>& item : live) {
        item->SetIndex(-1);
        unUseItem.push_back(std::move(item));
    }
    WindowStep(0);
}

// The visible size is read here and not while scrolling, so a resized view keeps its old viewCount
// until the next InteriorBuild.
void UIGroup::ArrangementStep() {
    Vector2 visible = viewRectTransform ? viewRectTransform->sizeDelta() : Vector2();
    switch (arrangement) {
        case Arrangement::Vertical:
            scrollRect->horizontal = false;
            scrollRect->vertical = true;
            viewCount = LinesToFill(visible.y, cellHeight);
            break;
        case Arrangement::Horizontal:
            scrollRect->horizontal = true;
            scrollRect->vertical = false;
            viewCount = LinesToFill(visible.x, cellWidth);
            break;
        default:
            scrollRect->horizontal = false;
            scrollRect->vertical = false;
            viewCount = PerLine();
            break;
    }
}

void UIGroup::ContentSizeStep() {
    RectTransform* g = grid.Get();
    if (!g) return;
    // A partly filled line counts in full: 10 entries at 3 per line make 4 lines. With cells 100
    // high, spacing 10 and 5 of padding at top and bottom, the height is 400 + 30 + 10 = 440.
    float lines = std::ceil(static_cast<float>(dataCount) / static_cast<float>(PerLine()));
    Vector2 size = g->sizeDelta();
    if (arrangement == Arrangement::Vertical) {
        size.y = static_cast<float>(Padding.bottom) +
                 (static_cast<float>(Padding.top) + (cellHeight * lines + cellHeightSpace * (lines - 1)));
        g->SetSizeDelta(size);
    } else if (arrangement == Arrangement::Horizontal) {
        size.x = static_cast<float>(Padding.right) +
                 (static_cast<float>(Padding.left) + (cellWidth * lines + cellWidthSpace * (lines - 1)));
        size.y = 10;
        g->SetSizeDelta(size);
    }
}

// Vertical lists fill a row before going down, horizontal ones a column before going right. With 3
// per line, index 7 has across 1 and down 2; for steps of 110 x 55, left padding 4 and top padding
// 6, that is (114, -116) when vertical and (224, -61) when horizontal.
Vector3 UIGroup::GetLocalPositionByIndex(int32_t index) const {
    const int32_t per = PerLine();
    const float across = static_cast<float>(index % per), down = static_cast<float>(index / per);
    const float stepX = cellWidth + cellWidthSpace, stepY = cellHeight + cellHeightSpace;
    switch (arrangement) {
        case Arrangement::Horizontal:
            return {static_cast<float>(Padding.left) + stepX * down,
                    -stepY * across - static_cast<float>(Padding.top), 0};
        case Arrangement::Vertical:
            return {static_cast<float>(Padding.left) + stepX * across,
                    -stepY * down - static_cast<float>(Padding.top), 0};
        default:
            return {stepX * across, -stepY * down, 0};
    }
}

int32_t UIGroup::CurrentLine() const {
    RectTransform* g = grid.Get();
    if (!g) return 0;
    Vector2 at = g->anchoredPosition();
    switch (arrangement) {
        case Arrangement::Vertical:
            return LineAt(at.y, cellHeight + cellHeightSpace);
        case Arrangement::Horizontal:
            return LineAt(at.x, cellWidth + cellWidthSpace);
        default:
            return 0;
    }
}

// Cells can be destroyed from outside, which leaves empty Refs in both containers; callers run
// this before they count cells or read an index.
void UIGroup::DropDeadCells() {
    std::erase_if(listItem, [](const Ref<UIGroupContentItem>& c) { return !c; });
    std::erase_if(unUseItem, [](const Ref<UIGroupContentItem>& c) { return !c; });
}

void UIGroup::WindowStep(int32_t line) {
    if (line < 0) return;
    curScrollPerLineIndex = line;
    // 64-bit, because viewCount can be as large as the int32_t maximum and the sums and products
    // would overflow.
    const int64_t per = PerLine();
    const int64_t first = static_cast<int64_t>(line) * per;
    const int64_t end = (static_cast<int64_t>(line) + viewCount) * per;
    DropDeadCells();
    // Backwards, so that erasing an entry does not shift those still to be visited. Recycling
    // comes before creation so that the freed cells can serve the new indexes below.
    for (size_t i = listItem.size(); i-- > 0;) {
        Ref<UIGroupContentItem> item = listItem[i];
        if (!item || (item->index >= first && item->index < end)) continue;
        listItem.erase(listItem.begin() + static_cast<std::ptrdiff_t>(i));
        unUseItem.push_back(item);
        item->SetIndex(-1);
    }
    const int64_t last = std::min<int64_t>(end, dataCount);
    for (int64_t idx = first; idx < last; ++idx) {
        // Cells that stay in the window are left alone and not filled again.
        bool shown = std::any_of(listItem.begin(), listItem.end(),
                                 [idx](const Ref<UIGroupContentItem>& c) { return c && c->index == idx; });
        if (!shown) CreateItem(static_cast<int32_t>(idx));
    }
}

void UIGroup::CreateItem(int32_t index) {
    Ref<UIGroupContentItem> item;
    // Takes the cell recycled longest ago and discards destroyed ones on the way.
    while (!item && !unUseItem.empty()) {
        item = unUseItem.front();
        unUseItem.pop_front();
    }
    if (!item) {
        SceneObject* tpl = template_.Get();
        RectTransform* parent = grid.Get();
        if (!tpl || !parent) {
            Log::Error("异常。UIWarpContent addChild(goTemplate = null  || parent = null)");
            throw std::runtime_error("UIGroup: the cell template or the grid is missing");
        }
        SceneObject* copy = SceneObject::Instantiate(tpl);
        if (!copy) return;
        copy->SetLayer(parent->gameObject()->layer());
        copy->transform()->SetParent(parent, false);
        copy->AddComponent<CanvasGroup>();
        item = copy->AddComponent<UIGroupContentItem>();
        if (!item) return;
    }
    item->SetWarpContent(this);
    // Tracked before it is filled, so a failing fill callback cannot lose the cell.
    listItem.push_back(item);
    item->SetIndex(index);
}

// Positions at or beyond the limits are ignored on the scrolling axis, so the window stays as it
// was there.
void UIGroup::OnScrollValueChanged(Vector2 normalized) {
    switch (arrangement) {
        case Arrangement::Horizontal:
            if (normalized.x <= 0 || normalized.x >= 1.1f) return;
            break;
        case Arrangement::Vertical:
            if (normalized.y >= 1.1f || normalized.y <= 0) return;
            break;
        default:
            break;
    }
    int32_t line = CurrentLine();
    if (line >= dataCount / PerLine()) return;
    // CurrentLine ignores the sign, so a grid at y = -250 would otherwise count as scrolled down
    // by two lines of 110.
    if (grid && grid->anchoredPosition().y < 0) line = 0;
    // Scrolling within one line costs no window update.
    if (line != curScrollPerLineIndex) WindowStep(line);
}

void UIGroup::SetNormalizedPosition(float normalized) {
    gh::ScrollRect* sr = scrollRect.Get();
    if (!sr) return;
    if (arrangement == Arrangement::Horizontal)
        sr->SetHorizontalNormalizedPosition(normalized);
    else if (arrangement == Arrangement::Vertical)
        sr->SetVerticalNormalizedPosition(normalized);
}

// Runs the scroll handler directly after the move, so the window does not depend on the ScrollRect
// raising an event.
void UIGroup::SetViewNormalizedPosition(float normalized) {
    SetNormalizedPosition(normalized);
    OnScrollValueChanged({normalized, normalized});
}

void UIGroup::AddItem() {
    // The entry is added first, so the content already has its new size when the position is
    // applied.
    AddEndItem();
    SetViewNormalizedPosition(0);
}

void UIGroup::AddEndItem() {
    if (!scrollRect || !grid) {
        Log::Error("异常:请检测<" + gameObject()->GetName() +
                   ">对象上UIWarpContent对应ScrollRect、grid、ItemTemplate 是否存在值...." +
                   ObjectText(scrollRect.Get()) + " _" + ObjectText(grid.Get()));
        return;
    }
    // The first entry needs a full InteriorBuild, which attaches the scroll listener and creates
    // the first window.
    if (dataCount <= 0)
        InteriorBuild(dataCount + 1);
    else
        AddItem(dataCount);
}

// `last` is the highest index allowed: dataCount for an insertion, which permits appending, and
// dataCount - 1 for a removal, so an empty list refuses every index.
void UIGroup::CheckIndex(const char* member, int32_t dataIndex, int32_t last) const {
    if (dataIndex >= 0 && dataIndex <= last) return;
    throw std::out_of_range(
        std::string("UIGroup.") + member + ": index " + std::to_string(dataIndex) +
        (last < 0 ? " is outside the empty list" : " is outside 0 .. " + std::to_string(last)));
}

void UIGroup::AddItem(int32_t dataIndex) {
    CheckIndex("AddItem", dataIndex, dataCount);
    if (!grid) return;
    DropDeadCells();
    // Has to be worked out before dataCount grows, since it looks for the old last entry.
    const bool lastInView =
        std::any_of(listItem.begin(), listItem.end(),
                    [this](const Ref<UIGroupContentItem>& c) { return c->index >= dataCount - 1; });
    ++dataCount;
    ContentSizeStep();
    // A copy: a fill callback may change the list.
    std::vector<Ref<UIGroupContentItem>> live = listItem;
    // With cells 0 to 4 of 5 entries, inserting at 2 turns cells 2 to 4 into 3 to 5, and
    // WindowStep supplies the missing 2. With cells 0 to 5 of 20, cells 2 to 5 keep their indexes
    // and are set again, because each now stands for a different entry.
    for (const Ref<UIGroupContentItem>& item : live)
        if (item && item->index >= dataIndex) item->SetIndex(lastInView ? item->index + 1 : item->index);
    if (lastInView) WindowStep(CurrentLine());
}

// Removing entry 3 while cells 0 to 5 of 20 are live recycles cell 3, turns 4 and 5 into 3 and 4,
// and lets WindowStep create 5 again.
void UIGroup::DelItem(int32_t dataIndex) {
    CheckIndex("DelItem", dataIndex, dataCount - 1);
    if (!grid) return;
    DropDeadCells();
    const Vector2 oldSize = grid->sizeDelta();
    const size_t liveCount = listItem.size();
    const int32_t oldCount = dataCount;
    --dataCount;
    ContentSizeStep();
    for (size_t i = listItem.size(); i-- > 0;) {
        // SetIndex may run a callback that shortens the list, so the position is checked again on
        // each pass.
        if (i >= listItem.size()) continue;
        Ref<UIGroupContentItem> item = listItem[i];
        if (!item) continue;
        if (item->index == dataIndex) {
            listItem.erase(listItem.begin() + static_cast<std::ptrdiff_t>(i));
            // While some entries had no cell, the freed cell can show one of them. If each entry
            // had its own, one cell fewer is needed and it is destroyed.
            if (liveCount < static_cast<size_t>(oldCount)) {
                unUseItem.push_back(item);
                item->SetIndex(-1);
            } else {
                Object::Destroy(item->gameObject());
            }
        } else if (item->index > dataIndex) {
            item->SetIndex(item->index - 1);
        }
    }
    // Before WindowStep, because CurrentLine reads the position that this may change.
    PullBack(oldSize);
    WindowStep(CurrentLine());
}

void UIGroup::PullBack(Vector2 oldSize) {
    RectTransform* g = grid.Get();
    if (!g) return;
    Vector2 size = g->sizeDelta();
    // The size changes only when a whole line disappears: going from 8 to 7 entries at 3 per line
    // leaves 3 lines, and the view stays put.
    if ((size - oldSize).SqrMagnitude() < 1e-10f) return;
    Vector2 visible = viewRectTransform ? viewRectTransform->sizeDelta() : Vector2();
    Vector2 at = g->anchoredPosition();
    if (arrangement == Arrangement::Vertical) {
        float pitch = cellHeight + cellHeightSpace;
        // At a pitch of 110 a grid at 330 moves back to 220. It stays where it is within the first
        // line or when the content fits the view.
        if (at.y >= pitch && visible.y < size.y) at.y -= pitch;
    } else if (arrangement == Arrangement::Horizontal) {
        float pitch = cellWidth + cellWidthSpace;
        if (at.x >= pitch && visible.x < size.x) at.x -= pitch;
    }
    g->SetAnchoredPosition(at);
}

void UIGroup::ResetPosition() {
    if (!scrollRect || !grid || !template_) return;
    if (grid->anchoredPosition().SqrMagnitude() < 1e-10f) return;
    WindowStep(0);
    grid->SetAnchoredPosition({0, 0});
}

// Fills the live cells again in place, for data that changed without a change in count. It walks a
// copy, as a callback may change listItem.
void UIGroup::UpdataInitializeItem() {
    std::vector<Ref<UIGroupContentItem>> live = listItem;
    for (const Ref<UIGroupContentItem>& item : live) {
        // Looked up at each cell: a callback may clear it.
        OnInitializeItem fill = onInitializeItem;
        if (fill && item) fill(item->gameObject(), item->index);
    }
}

// Lets go of the references without destroying the cells. With grid null, later AddItem and
// DelItem calls stop after their index check.
void UIGroup::OnDestroy() {
    scrollRect = nullptr;
    grid = nullptr;
    template_ = nullptr;
    onInitializeItem = nullptr;
    listItem.clear();
    unUseItem.clear();
}

}  // namespace gh
