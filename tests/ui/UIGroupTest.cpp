/*
 * Exercises a scrolling list that keeps cells only for the lines in view plus one, and reuses them
 * as the content moves. MakeList builds the object from a ListShape; a test then usually installs
 * a fill callback, calls OnInit with the item count, and moves the content with ScrollTo, which
 * needs a frame for the list to hear of it. Live cells sit in listItem and recycled ones in
 * unUseItem, while both stay children of the grid, so the tests compare the indexes shown with the
 * number of children to catch lost or surplus cells.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "bind/LuaException.h"
#include "bind/LuaState.h"
#include "engine/log/Log.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "ui/UIGroup.h"
#include "ui/UIGroupContentItem.h"
#include "ui/ViewFixture.h"

namespace gh {
namespace {

using ::testing::HasSubstr;
using A = UIGroup::Arrangement;

// The defaults give a view of three lines, each 100 high and one cell wide, so the first visible
// line is the scroll distance divided by 100. The three flags at the end leave out a part that
// OnInit needs, for the tests of bad set-ups.
struct ListShape {
    A arrangement = A::Vertical;
    Vector2 visible{200, 300};
    Vector2 cell{100, 100};
    int perLine = 1;
    Vector2 gaps{0, 0};  // across, down
    UIGroup::RectOffset padding = {};
    bool scrollView = true, renderer = true, gridChild = true;
};

// A list object as a template would hold it: the scroll view, the cell template "Renderer" and the
// content "Grid", both anchored and pivoted at the top left.
UIGroup* MakeList(const ListShape& s, const std::string& name = "List") {
    SceneObject* go = SceneObject::Create(name, true);
    go->rectTransform()->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, s.visible, {0, 0});
    // Unrestricted keeps the scroll view from pulling the content back, so a test can put it at
    // any position and find it there after the frame.
    if (s.scrollView) go->AddComponent<ScrollRect>()->movementType = ScrollRect::MovementType::Unrestricted;
    auto* g = go->AddComponent<UIGroup>();
    g->arrangement = s.arrangement;
    g->perLine = s.perLine;
    g->cellWidthSpace = s.gaps.x;
    g->cellHeightSpace = s.gaps.y;
    g->Padding = s.padding;
    auto child = [&](const char* n, Vector2 size) {
        SceneObject* c = SceneObject::Create(n, true);
        c->transform()->SetParent(go->transform(), false);
        // With anchor and pivot at the top left, a cell further down the list has a more negative
        // y.
        c->rectTransform()->SetLayout({0, 1}, {0, 1}, {0, 1}, size, {0, 0});
        return c;
    };
    // The template is inactive so that it does not show beside its copies; the copies themselves
    // are active.
    if (s.renderer) child("Renderer", s.cell)->SetActive(false);
    if (s.gridChild) child("Grid", {0, 0});
    return g;
}

class UIGroupTest : public test::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        StartGame();
    }
    // A fill callback that counts its calls per index.
    void Count(UIGroup* g) {
        // The callback has to be in place before OnInit for the first fills to be counted.
        g->onInitializeItem = UIGroup::OnInitializeItem(
            std::function<void(SceneObject*, int32_t)>([this](SceneObject*, int32_t i) { ++fills[i]; }));
    }
    // The indexes the live cells show, in ascending order.
    static std::vector<int> Shown(UIGroup* g) {
        std::vector<int> out;
        // listItem follows the order in which cells were made or reused, not the order of indexes,
        // hence the sort below. Recycled cells are not in it.
        for (auto& c : g->listItem)
            if (c) out.push_back(c->index);
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::vector<int> Range(int from, int to) {
        // The end is exclusive: Range(2, 6) is 2, 3, 4, 5.
        std::vector<int> v;
        for (int i = from; i < to; ++i) v.push_back(i);
        return v;
    }
    // Counts recycled cells too, so a result above the number of shown indexes means that some
    // cells are waiting for reuse.
    static int Cells(UIGroup* g) { return g->grid->childCount(); }
    // Moves the content and lets the scroll view tell the list, as a drag does.
    void ScrollTo(UIGroup* g, Vector2 anchored) {
        // Setting the position alone does not move the window; the scroll view reports the change
        // during the frame, and the list reacts to that report.
        g->grid->SetAnchoredPosition(anchored);
        Frames(1);
    }
    std::map<int, int> fills;
};

TEST_F(UIGroupTest, AVerticalListKeepsOnlyItsWindowOfCells) {
    UIGroup* g = MakeList({});
    Count(g);
    g->OnInit(1000);
    Frames(1);
    // Three lines of 100 fill the 300 of the view, and one more covers the line that comes in
    // while the first is only partly scrolled out: 4.
    EXPECT_EQ(g->viewCount, 4);
    EXPECT_EQ(Cells(g), 4);
    EXPECT_EQ(Shown(g), Range(0, 4));
    EXPECT_EQ(g->grid->sizeDelta().y, 100000);
    EXPECT_TRUE(g->scrollRect->vertical);
    EXPECT_FALSE(g->scrollRect->horizontal);
    // The names mark the cell objects themselves, so the binds below show which old cell was
    // reused for which new index.
    for (auto& c : g->listItem) c->gameObject()->SetName("cell of " + std::to_string(c->index));
    std::vector<std::pair<std::string, int>> binds;
    g->onInitializeItem = UIGroup::OnInitializeItem(std::function<void(SceneObject*, int32_t)>(
        [&](SceneObject* cell, int32_t i) { binds.emplace_back(cell->GetName(), i); }));
    // Within a line nothing happens; crossing lines binds only the cells that enter.
    ScrollTo(g, {0, 50});
    EXPECT_TRUE(binds.empty());
    ScrollTo(g, {0, 250});
    EXPECT_EQ(g->curScrollPerLineIndex, 2);
    EXPECT_EQ(Shown(g), Range(2, 6));
    EXPECT_EQ(Cells(g), 4);
    // The cells that left are recycled from the last live one back (1, then 0) and reused first in
    // first out for the indexes that entered, in ascending order.
    EXPECT_EQ(binds, (std::vector<std::pair<std::string, int>>{{"cell of 1", 4}, {"cell of 0", 5}}));
    for (auto& c : g->listItem) {
        EXPECT_EQ(c->transform()->localPosition(), Vector3(0, -100.0f * c->index, 0));
        EXPECT_TRUE(c->Visible());
        EXPECT_TRUE(c->CanvasGroup->blocksRaycasts);
    }
}

TEST_F(UIGroupTest, ScrollingToTheEndAndBackLeaksNoCellAndNoScriptReference) {
    UIGroup* g = MakeList({.visible = {200, 300}, .cell = {100, 100}, .perLine = 2, .gaps = {4, 6}});
    Run(R"(
        filled = 0
        list = SceneObject.Find("List"):GetComponent(UIGroup)
        list.onInitializeItem = function(cell, index) filled = filled + 1; cell.name = "cell " .. index end)");
    Frames(1);
    // Taken after the callback is set and before any cell exists, so the callback's own reference
    // belongs to the baseline and only references to cells could raise the count.
    const size_t handles = Lua().HandleCount();
    Run("list:OnInit(500)");
    Frames(1);
    const int cells = Cells(g);
    // viewCount counts lines, not cells, and each line holds two.
    EXPECT_EQ(cells, g->viewCount * 2);
    // The furthest scroll position is the content height less the 300 of the view. 250 lines give
    // 250 x 100 + 249 x 6 = 26494, so the end is 26194.
    const float end = g->grid->sizeDelta().y - 300;
    // A line takes 100 + 6 = 106 units. Steps of 37 down and 53 up are shorter than that, so no
    // line is skipped in either direction and the positions fall at varying points within a line.
    for (float y = 0; y <= end; y += 37) {
        ScrollTo(g, {0, y});
        ASSERT_EQ(Cells(g), cells) << y;
    }
    for (float y = end; y >= 0; y -= 53) ScrollTo(g, {0, y});
    ScrollTo(g, {0, 0});
    EXPECT_EQ(Cells(g), cells);
    EXPECT_EQ(Shown(g), Range(0, cells));
    for (auto& c : g->listItem) EXPECT_EQ(c->gameObject()->GetName(), "cell " + std::to_string(c->index));
    // Script references to cells that nothing uses any more are released only by a collection, so
    // it has to run before the handles are counted.
    Lua().LuaGC();
    EXPECT_EQ(Lua().HandleCount(), handles);
    // Going down binds each of the 500 items at least once, and the way back binds again those
    // that had left the window.
    EXPECT_GT(Lua().GetGlobal("filled").AsNumber(), 500);
}

// The geometry of each arrangement: the content size, where each live cell sits, and the position rule
// for indexes in and out of the window.
TEST_F(UIGroupTest, TheGeometryOfEachArrangement) {
    struct Case {
        const char* name;
        ListShape shape;
        int items;
        Vector2 size;
        std::vector<std::pair<int, Vector3>> at;  // GetLocalPositionByIndex
    };
    const UIGroup::RectOffset pad{3, 5, 7, 11};
    // Cells 100 x 50, gaps 4 across and 6 down, 3 a line, margins left 3 and top 7.
    const ListShape grid3{.cell = {100, 50}, .perLine = 3, .gaps = {4, 6}, .padding = pad};
    // The three shapes share cell size, gaps and margins, so differences in the results come from
    // the arrangement.
    ListShape horizontal3 = grid3, none3 = grid3;
    horizontal3.arrangement = A::Horizontal;
    horizontal3.visible = {300, 200};
    none3.arrangement = A::None;
    const Case cases[] = {
        {"vertical: 3 items, 2 a line give 2 lines",
         {.cell = {100, 100}, .perLine = 2, .gaps = {0, 8}, .padding = pad},
         3,
         {5, 2 * 100 + 8 + 7 + 11},
         {{0, {3, -7, 0}}, {1, {103, -7, 0}}, {2, {3, -108 - 7, 0}}}},
        {"vertical: 4 items, 2 a line",
         {.cell = {100, 50}, .perLine = 2, .gaps = {0, 8}},
         4,
         {5, 2 * 50 + 8},
         {}},
        {"vertical: lines go down, each filled left to right",
         grid3,
         20,
         {5, 7 * 50 + 6 * 6 + 7 + 11},
         {{0, {3, -7, 0}},
          {4, {3 + 104, -56 - 7, 0}},
          {8, {3 + 208, -112 - 7, 0}},
          {19, {3 + 104, -336 - 7, 0}}}},
        {"horizontal: columns go right, each filled top to bottom; height 10",
         horizontal3,
         20,
         {7 * 100 + 6 * 4 + 3 + 5, 10},
         {{2, {3, -112 - 7, 0}}, {4, {3 + 104, -56 - 7, 0}}, {7, {3 + 208, -56 - 7, 0}}}},
        {"none: a fixed grid without margins; the size stays as built",
         none3,
         20,
         {5, 5},
         // Division and remainder truncate toward zero.
         {{4, {104, -56, 0}}, {8, {208, -112, 0}}, {-1, {-104, 0, 0}}}},
    };
    // For index 4 with 3 a line, 4 / 3 = 1 is the line and 4 % 3 = 1 the place in it. Vertical
    // gives x = 3 + 1 x 104 and y = -(1 x 56) - 7. Twenty items need 7 lines, so the height is 7 x
    // 50 + 6 x 6 + 7 + 11 = 404. The size across the list does not depend on the cells: it is 5
    // for vertical lists and 10 for horizontal ones.
    for (const Case& c : cases) {
        UIGroup* g = MakeList(c.shape, c.name);
        Count(g);
        g->OnInit(c.items);
        EXPECT_EQ(g->grid->sizeDelta(), c.size) << c.name;
        for (const auto& [index, at] : c.at)
            EXPECT_EQ(g->GetLocalPositionByIndex(index), at) << c.name << " " << index;
        // Every live cell sits where the rule puts its index.
        ASSERT_FALSE(g->listItem.empty()) << c.name;
        // Compares the placed cells with the same function that was checked against fixed numbers
        // above, so both must follow one rule.
        for (auto& cell : g->listItem)
            EXPECT_EQ(cell->transform()->localPosition(), g->GetLocalPositionByIndex(cell->index))
                << c.name << " " << cell->index;
        Object::DestroyImmediate(g->gameObject());
    }
}

TEST_F(UIGroupTest, WithoutAFillCallbackCellsArePlacedButStayInvisible) {
    UIGroup* g = MakeList({});
    g->OnInit(3);
    // Three items need three cells, although the window has room for four lines.
    ASSERT_EQ(g->listItem.size(), 3u);
    for (auto& c : g->listItem) {
        // Hiding goes through the CanvasGroup and leaves the object active, so a hidden cell must
        // also stop taking raycasts or it would block input.
        EXPECT_FALSE(c->Visible());
        EXPECT_FALSE(c->CanvasGroup->blocksRaycasts);
        EXPECT_TRUE(c->gameObject()->activeSelf());
        EXPECT_EQ(c->transform()->localPosition().y, -100.0f * c->index);
        EXPECT_EQ(c->gameObject()->layer(), g->grid->gameObject()->layer());
    }
}

TEST_F(UIGroupTest, ANoneListShowsAFixedGridAndNeverScrolls) {
    UIGroup* g = MakeList({.arrangement = A::None, .perLine = 3});
    Count(g);
    g->OnInit(20);
    // Three lines of three fill the view exactly. A list that does not scroll gets no extra line,
    // so items 9 to 19 have no cell.
    EXPECT_EQ(Cells(g), 9);
    EXPECT_EQ(Shown(g), Range(0, 9));
    EXPECT_FALSE(g->scrollRect->vertical);
    EXPECT_FALSE(g->scrollRect->horizontal);
    ScrollTo(g, {0, 500});
    EXPECT_EQ(Shown(g), Range(0, 9));
}

TEST_F(UIGroupTest, AHorizontalListScrollsByColumns) {
    UIGroup* g =
        MakeList({.arrangement = A::Horizontal, .visible = {250, 200}, .cell = {100, 100}, .perLine = 2});
    Count(g);
    g->OnInit(40);
    Frames(1);
    // Lines are columns here: 250 / 100 rounds up to 3, plus one more makes 4 columns of 2 cells.
    EXPECT_EQ(g->viewCount, 4);
    EXPECT_EQ(Shown(g), Range(0, 8));
    // Scrolling right moves the content left, so x is negative. 310 / 100 rounds down to column 3,
    // whose first item is 3 x 2 = 6.
    ScrollTo(g, {-310, 0});
    EXPECT_EQ(g->curScrollPerLineIndex, 3);
    EXPECT_EQ(Shown(g), Range(6, 14));
    EXPECT_EQ(Cells(g), 8);
}

TEST_F(UIGroupTest, AddingItems) {
    struct Case {
        const char* name;
        int items;
        int at;  // -100: AddEndItem
        int count;
        std::vector<int> shown;
    };
    const Case cases[] = {
        {"append with the count", 2, 2, 3, {0, 1, 2}},
        {"append to a long list out of view", 10, 10, 11, {0, 1, 2, 3}},
        {"insert in view", 3, 1, 4, {0, 1, 2, 3}},
        {"AddEndItem on an empty list builds it", 0, -100, 1, {0}},
        {"AddEndItem appends", 2, -100, 3, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        UIGroup* g = MakeList({}, c.name);
        Count(g);
        g->OnInit(c.items);
        // An empty list has no cells to extend, so the AddEndItem below has to build the window
        // from nothing.
        if (c.items == 0) {
            EXPECT_EQ(Cells(g), 0) << c.name;
            EXPECT_EQ(g->listItem.size(), 0u);
        }
        fills.clear();
        if (c.at == -100)
            g->AddEndItem();
        else
            g->AddItem(c.at);
        EXPECT_EQ(g->dataCount, c.count) << c.name;
        EXPECT_EQ(Shown(g), c.shown) << c.name;
        // The content grows with the item count even when the new item lies outside the window and
        // gets no cell. This is checked without a frame, so the size is updated within the call.
        EXPECT_FLOAT_EQ(g->grid->sizeDelta().y, 100.0f * c.count) << c.name;
        Object::DestroyImmediate(g->gameObject());
    }
}

TEST_F(UIGroupTest, IndexesOutsideTheListAreScriptErrorsAndChangeNothing) {
    UIGroup* g = MakeList({});
    Count(g);
    // The list is kept in a script global so that the later calls, each run as a separate piece of
    // script, can reach it.
    Run(R"(list = SceneObject.Find("List"):GetComponent(UIGroup)
           list:OnInit(3))");
    struct Case {
        const char* call;
        const char* error;
    } cases[] = {
        {"list:AddItem(4)", "UIGroup.AddItem: index 4 is outside 0 .. 3"},
        {"list:AddItem(-1)", "UIGroup.AddItem: index -1 is outside 0 .. 3"},
        {"list:DelItem(3)", "UIGroup.DelItem: index 3 is outside 0 .. 2"},
        {"list:DelItem(-1)", "UIGroup.DelItem: index -1 is outside 0 .. 2"},
    };
    // Drops the fills made by OnInit, so the check after the loop proves that no refused call
    // bound a cell again.
    fills.clear();
    // AddItem takes 0 to the count, where the count itself means append; DelItem stops one lower,
    // since it needs an existing item.
    for (const Case& c : cases) {
        try {
            Run(c.call);
            ADD_FAILURE() << c.call << " was taken";
        } catch (const LuaException& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.error)) << c.call;
        }
        EXPECT_EQ(g->dataCount, 3) << c.call;
        EXPECT_EQ(Shown(g), Range(0, 3)) << c.call;
    }
    EXPECT_TRUE(fills.empty());
    // An empty list has no index to delete.
    Run("list:OnInit(0)");
    // Called directly, the error is a std::out_of_range; through the script calls above it arrives
    // as a LuaException with the message inside.
    EXPECT_THROW(g->DelItem(0), std::out_of_range);
}

TEST_F(UIGroupTest, InsertingRebindsTheCellsAfterTheNewItem) {
    UIGroup* g = MakeList({});
    std::vector<std::pair<std::string, int>> binds;
    g->onInitializeItem = UIGroup::OnInitializeItem(std::function<void(SceneObject*, int32_t)>(
        [&](SceneObject* cell, int32_t i) { binds.emplace_back(cell->GetName(), i); }));
    g->OnInit(3);
    std::map<int, std::string> before;
    for (auto& c : g->listItem) {
        // Naming each cell after its old index lets the checks tell a cell that moved from one
        // that was copied anew.
        c->gameObject()->SetName("was " + std::to_string(c->index));
        before[c->index] = c->gameObject()->GetName();
    }
    binds.clear();
    g->AddItem(1);
    // The cells of 1 and 2 now show 2 and 3; a new cell shows the new item 1.
    std::map<int, std::string> after;
    for (auto& c : g->listItem) after[c->index] = c->gameObject()->GetName();
    EXPECT_EQ(after[0], "was 0");
    EXPECT_EQ(after[2], "was 1");
    EXPECT_EQ(after[3], "was 2");
    EXPECT_EQ(after.size(), 4u);
    // Items 1, 2 and 3 are filled once each. Cell 0 lies before the insertion point and is left
    // alone.
    EXPECT_EQ(binds.size(), 3u);
}

TEST_F(UIGroupTest, DeletingDestroysOrRecyclesTheCell) {
    struct Case {
        const char* name;
        int items;
        int del;
        int count;
        int cells;  // under the grid at the end of the frame
        std::vector<int> shown;
    };
    const Case cases[] = {
        {"every item has a cell: destroyed", 3, 1, 2, 2, {0, 1}},
        {"a longer list: recycled and reused", 10, 1, 9, 4, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        UIGroup* g = MakeList({}, c.name);
        Count(g);
        g->OnInit(c.items);
        Frames(1);
        g->DelItem(c.del);
        // A destroyed cell leaves the grid only when the frame ends, so the children are counted
        // after it. In the longer list the freed cell takes index 3, which the former item 4 now
        // holds.
        Frames(1);
        EXPECT_EQ(g->dataCount, c.count) << c.name;
        EXPECT_EQ(Cells(g), c.cells) << c.name;
        EXPECT_EQ(Shown(g), c.shown) << c.name;
        Object::DestroyImmediate(g->gameObject());
    }
}

TEST_F(UIGroupTest, DeletingNearTheEndPullsTheContentBackALine) {
    UIGroup* g = MakeList({});
    g->OnInit(6);
    Frames(1);
    ScrollTo(g, {0, 250});
    g->DelItem(5);
    // Six lines scrolled by 250 become five, 500 high, whose furthest position is 200. The content
    // moves back by a whole line to 250 - 100 = 150 rather than just to that limit.
    EXPECT_FLOAT_EQ(g->grid->anchoredPosition().y, 150);
    // A list that fits its view is not pulled.
    UIGroup* small = MakeList({}, "Small");
    small->OnInit(4);
    Frames(1);
    ScrollTo(small, {0, 100});
    // Three items are left, exactly 300 high. The list no longer has anything to scroll, and the
    // content stays where it was put.
    small->DelItem(0);
    EXPECT_FLOAT_EQ(small->grid->anchoredPosition().y, 100);
}

TEST_F(UIGroupTest, EmptyingAScrolledListAndFillingItAgainReusesItsCells) {
    // 2.5 cells in view: a window of 4 lines.
    UIGroup* g = MakeList({.visible = {200, 250}});
    Count(g);
    g->OnInit(10);
    Frames(1);
    // Near the end part of the window lies past the last item: one cell waits recycled.
    ScrollTo(g, {0, 740});
    EXPECT_EQ(Shown(g), Range(7, 10));
    EXPECT_EQ(Cells(g), 4);
    // Deletes at the front while the list is scrolled near its end and no frame runs in between,
    // so the window has to stay consistent through each call on its own.
    for (int i = 0; i < 10; ++i) g->DelItem(0);
    Frames(1);
    EXPECT_EQ(g->dataCount, 0);
    for (int i = 0; i < 10; ++i) g->AddEndItem();
    Frames(1);
    EXPECT_EQ(g->dataCount, 10);
    EXPECT_LE(Cells(g), 4) << "no cell is left behind under the grid";
    // A cell waiting for reuse is still a child of the grid and active, so it must be hidden or it
    // would show an old item.
    for (auto& c : g->unUseItem) EXPECT_FALSE(c->Visible());
}

TEST_F(UIGroupTest, ResetPositionGoesBackToTheFirstLineOnlyWhenAway) {
    UIGroup* g = MakeList({});
    Count(g);
    g->OnInit(50);
    Frames(1);
    fills.clear();
    g->ResetPosition();
    // At the first line already, the call must not fill any cell again.
    EXPECT_TRUE(fills.empty());
    ScrollTo(g, {0, 720});
    EXPECT_EQ(g->curScrollPerLineIndex, 7);
    g->ResetPosition();
    // No frame has run since the call, so ResetPosition moves both the content and the window
    // itself.
    EXPECT_EQ(g->grid->anchoredPosition(), Vector2(0, 0));
    EXPECT_EQ(Shown(g), Range(0, 4));
    EXPECT_EQ(Cells(g), 4);
}

TEST_F(UIGroupTest, OnInitAgainStartsAfresh) {
    UIGroup* g = MakeList({});
    Count(g);
    g->OnInit(10);
    Frames(1);
    ScrollTo(g, {0, 300});
    g->OnInit(2);
    EXPECT_EQ(Shown(g), Range(0, 2));
    // Destroyed objects normally live until the frame ends, so the old cells must be detached from
    // the grid within OnInit; otherwise ten items' cells and the new two would be counted
    // together.
    EXPECT_EQ(Cells(g), 2) << "the old cells left the grid at once";
    Frames(1);
    EXPECT_EQ(Cells(g), 2);
}

TEST_F(UIGroupTest, RefreshAndScrollingToAPosition) {
    UIGroup* g = MakeList({});
    Count(g);
    g->OnInit(100);
    Frames(1);
    fills.clear();
    g->UpdataInitializeItem();
    // Each live cell is filled exactly once, and items outside the window are not filled at all.
    EXPECT_EQ(fills, (std::map<int, int>{{0, 1}, {1, 1}, {2, 1}, {3, 1}}));
    // The middle of the list at once, without waiting for the scroll view's event.
    g->SetViewNormalizedPosition(0.5f);
    // 100 items are 10000 high, which leaves 9700 to scroll in a view of 300. Half of that is
    // 4850, so the first line is 48.
    EXPECT_EQ(g->curScrollPerLineIndex, 48);
    EXPECT_EQ(Shown(g), Range(48, 52));
}

TEST_F(UIGroupTest, BadSetUps) {
    struct Case {
        const char* name;
        ListShape shape;
        const char* thrown;  // the error thrown, or null
        const char* logged;  // the error line logged, or null
    };
    const Case cases[] = {
        {"no Renderer", {.renderer = false}, "the child Renderer is missing", nullptr},
        {"no Grid", {.gridChild = false}, "the child Grid (a RectTransform) is missing", nullptr},
        {"no cells a line",
         {.perLine = 0},
         nullptr,
         "[E] UIGroup.OnInit: Bad: perLine must be at least 1, not 0; the list is not built"},
        {"flat cells",
         {.cell = {100, 0}},
         nullptr,
         "[E] UIGroup.OnInit: Bad: the cell template Renderer has no size along the list; the list is not "
         "built"},
        {"narrow cells across",
         {.arrangement = A::Horizontal, .cell = {0, 100}},
         nullptr,
         "[E] UIGroup.OnInit: Bad: the cell template Renderer has no size along the list; the list is not "
         "built"},
        {"no scroll view",
         {.scrollView = false},
         nullptr,
         "[E] 异常:请检测<Bad>对象上UIWarpContent对应ScrollRect、grid、renderer 是否存在值.... _Grid "
         "(RectTransform)_Renderer (SceneObject)"},
    };
    // A missing child throws, while a bad size, a bad line count or a missing scroll view is
    // logged and OnInit returns. In both cases no cell is made and the count stays 0. The size
    // checked is the one along the list: height for vertical, width for horizontal.
    for (const Case& c : cases) {
        UIGroup* g = MakeList(c.shape, "Bad");
        log.Clear();
        if (c.thrown) {
            try {
                g->OnInit(5);
                ADD_FAILURE() << c.name;
            } catch (const std::runtime_error& e) {
                EXPECT_THAT(e.what(), HasSubstr(c.thrown)) << c.name;
            }
        } else {
            g->OnInit(5);
            EXPECT_EQ(log.Formatted(), std::vector<std::string>{c.logged}) << c.name;
        }
        EXPECT_EQ(g->listItem.size(), 0u) << c.name;
        EXPECT_EQ(g->dataCount, 0) << c.name;
        Object::DestroyImmediate(g->gameObject());
    }

    // Appending to a list without its scroll view.
    UIGroup* g = MakeList({.scrollView = false}, "Bad");
    g->OnInit(5);
    // Drops the line that OnInit logged, because AddEndItem reports the missing scroll view with a
    // text of its own.
    log.Clear();
    g->AddEndItem();
    EXPECT_EQ(log.Formatted(),
              std::vector<std::string>{"[E] 异常:请检测<Bad>对象上UIWarpContent对应ScrollRect、grid、"
                                       "ItemTemplate 是否存在值.... _Grid (RectTransform)"});
    Object::DestroyImmediate(g->gameObject());

    // A refused OnInit leaves a built list as it was.
    UIGroup* built = MakeList({}, "Built");
    Count(built);
    built->OnInit(10);
    // The last argument, 0 cells a line, is refused before anything is stored, so the count 3
    // given in the same call must not take effect either.
    built->OnInit(3, 0, 0, A::Vertical, 0);
    EXPECT_EQ(built->maxPerLine, 1);
    EXPECT_EQ(built->dataCount, 10);
    EXPECT_EQ(Shown(built), Range(0, 4));

    // A cell needed after the template is gone: the copy is not made.
    UIGroup* shortList = MakeList({}, "Short");
    // Two items leave room in the window of four lines, so appending a third needs a new copy of
    // the template.
    shortList->OnInit(2);
    Object::DestroyImmediate(shortList->template_.Get());
    log.Clear();
    EXPECT_THROW(shortList->AddEndItem(), std::runtime_error);
    EXPECT_EQ(log.Formatted(), std::vector<std::string>{
                                   "[E] 异常。UIWarpContent addChild(goTemplate = null  || parent = null)"});
}

TEST_F(UIGroupTest, AFailingFillCallbackStopsTheOperationAndLosesNoCell) {
    UIGroup* g = MakeList({});
    int calls = 0;
    g->onInitializeItem =
        UIGroup::OnInitializeItem(std::function<void(SceneObject*, int32_t)>([&](SceneObject*, int32_t i) {
            ++calls;
            if (i == 2) throw std::runtime_error("bad item");
        }));
    EXPECT_THROW(g->OnInit(10), std::runtime_error);
    // Items 0, 1 and 2 are tried and the exception ends the fill there. The cell of item 2 is
    // already in listItem when its callback throws, which is why three cells are shown.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(Cells(g), 3);
    EXPECT_EQ(Shown(g), Range(0, 3));
    // The next window step goes on from there: the failed cell is kept, not copied again.
    g->onInitializeItem = nullptr;
    Frames(1);
    ScrollTo(g, {0, 100});
    // The window is now 1 to 4. Cells 1 and 2 stay, cell 0 is reused and one copy is made, which
    // gives four. Had the failed cell been lost, item 2 would have needed another copy.
    EXPECT_EQ(Shown(g), Range(1, 5));
    EXPECT_EQ(Cells(g), 4);
}

TEST_F(UIGroupTest, ScriptMembers) {
    MakeList({});
    Run(R"(
        local list = SceneObject.Find("List"):GetComponent(UIGroup)
        local A = UIGroup.Arrangement
        note(A.None .. A.Horizontal .. A.Vertical .. A.IntToEnum(2.7) .. A.IntToEnum(-1.5))
        list.LeftSpacing = 3.9
        list.TopSpacing = -2.9
        note(list.LeftSpacing .. " " .. list.TopSpacing)
        list:OnInit(30, 6, 4, UIGroup.Arrangement.Vertical, 2)
        local p = list:GetLocalPositionByIndex(3)
        note(p.x .. " " .. p.y .. " " .. p.z)
        local seen = {}
        list.onInitializeItem = UIGroup.OnInitializeItem(function(self, cell, index) seen[#seen + 1] = self.tag .. index end, {tag = "c"})
        list:UpdataInitializeItem()
        note(table.concat(seen, ","))
        list:AddItem()
        note(tostring(list.scrollRect.verticalNormalizedPosition < 0.01))
        local ok, err = pcall(function() list:OnInit(1, 2) end)
        note(err))");
    std::vector<std::string> j = Journal();
    // Stops the test here if a note is missing, since the checks below index the journal directly.
    ASSERT_EQ(j.size(), 6u);
    // The three constants are 0, 1 and 2; IntToEnum cuts 2.7 to 2 and -1.5 to -1, toward zero and
    // without checking that such a value exists.
    EXPECT_EQ(j[0], "0122-1");
    // The spacings are whole numbers, so the fractions are cut toward zero as well: 3.9 becomes 3
    // and -2.9 becomes -2.
    EXPECT_EQ(j[1], "3 -2");
    EXPECT_EQ(j[2], "107 -104 0");
    // The table given with the function arrives as self, which supplies the "c". 300 / 106 rounds
    // up to 3 lines, plus one makes 4 lines of 2 cells: indexes 0 to 7.
    EXPECT_EQ(j[3], "c0,c1,c2,c3,c4,c5,c6,c7");
    // A normalized position of 0 is the bottom, so AddItem without an index also scrolls the list
    // to its end.
    EXPECT_EQ(j[4], "true");
    EXPECT_THAT(j[5], HasSubstr("invalid arguments to method: UIGroup.OnInit"));
}

}  // namespace
}  // namespace gh
