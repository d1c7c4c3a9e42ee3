#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include "bind/LuaCallback.h"
#include "engine/math/Vector.h"
#include "engine/object/EnumInfo.h"
#include "engine/object/Ref.h"
#include "engine/scene/Behaviour.h"

namespace gh {

class RectTransform;
class SceneObject;
class ScrollRect;
class UIGroupContentItem;

// A virtualised list over a scroll view: of a list of any length only a window of cells exists. The
// cell template (the child "Renderer") is copied as often as the window needs, each copy bound to a
// data index and filled by the script's callback (cell object, index); when the list scrolls, the
// cells that leave the window are recycled for the indexes that enter it. The data stays with the
// scripts: the list knows only how many items there are.
//
// Cells sit in lines of `maxPerLine`: down the list (Vertical: lines left to right, going down),
// across it (Horizontal: columns top to bottom, going right), or in a fixed grid that never scrolls
// (None). Positions are local to the child "Grid" (the scroll content), y growing negative downward
// from its top-left corner, so the grid and the template are expected to be anchored and pivoted at
// the top left. The list object's size delta is the visible area.
class UIGroup : public Behaviour {
    GH_OBJECT(UIGroup, Behaviour)
public:
    enum class Arrangement : int32_t { None = 0, Horizontal = 1, Vertical = 2 };
    friend constexpr auto DescribeEnum(Arrangement) {
        return MakeEnumInfo<Arrangement>("Arrangement", {{"None", Arrangement::None},
                                                         {"Horizontal", Arrangement::Horizontal},
                                                         {"Vertical", Arrangement::Vertical}});
    }
    using OnInitializeItem = LuaCallback<void(SceneObject*, int32_t), struct UIGroupFillTag>;

    // Margins of the content in whole units; the right and bottom ones only enter the content size.
    struct RectOffset {
        int32_t left = 0, right = 0, top = 0, bottom = 0;
    };

    static constexpr const char* kTemplateChild = "Renderer";
    static constexpr const char* kGridChild = "Grid";

    Arrangement arrangement = Arrangement::Vertical;
    // Fills a cell for a data index; without it every cell stays invisible.
    OnInitializeItem onInitializeItem;
    // The list object's own rect transform; its size delta is the visible area.
    Ref<RectTransform> viewRectTransform;
    // Cells per line in use.
    int32_t maxPerLine = 2;
    float cellWidth = 0, cellHeight = 0;
    float cellWidthSpace = 0, cellHeightSpace = 0;
    RectOffset Padding;
    // Cells per line that OnInit(count) takes.
    int32_t perLine = 1;
    // Lines in the window.
    int32_t viewCount = 0;
    Ref<gh::ScrollRect> scrollRect;
    // "Grid": the scroll content, parent of every cell.
    Ref<RectTransform> grid;
    // "Renderer": the cell template (the name `template` is taken by the language).
    Ref<SceneObject> template_;
    int32_t dataCount = 0;
    // First line of the current window.
    int32_t curScrollPerLineIndex = -1;
    // Live cells, each bound to a data index inside the window.
    std::vector<Ref<UIGroupContentItem>> listItem;
    // Recycled cells, first in first out.
    std::deque<Ref<UIGroupContentItem>> unUseItem;

    template <class B>
    static void Reflect(B& t) {
        // Template settings: scripts set the layout through OnInit and the margins through the
        // *Spacing members.
        t.Field("arrangement", &UIGroup::arrangement, FieldAccess::TemplatesOnly)
            .Field("cellWidthSpace", &UIGroup::cellWidthSpace, FieldAccess::TemplatesOnly)
            .Field("cellHeightSpace", &UIGroup::cellHeightSpace, FieldAccess::TemplatesOnly)
            .Property("Padding", &UIGroup::PaddingVector, &UIGroup::SetPaddingVector,
                      FieldAccess::TemplatesOnly)
            .Field("perLine", &UIGroup::perLine, FieldAccess::TemplatesOnly);
    }

    // Builds the list for `itemCount` items with `perLine` cells per line: every cell under the grid is
    // destroyed first. A missing "Renderer" or "Grid" child is a std::runtime_error; a missing scroll
    // view is logged and leaves the list unbuilt. Fewer than one cell per line, or a cell template
    // without size along the scroll direction, is logged and changes nothing.
    void OnInit(int32_t itemCount);
    // The same with the arrangement, the gaps (down, then across) and the cells per line given.
    void OnInit(int32_t itemCount, float heightSpace, float widthSpace, Arrangement ment, int32_t perLine);

    // Appends one item, then scrolls to the end (SetViewNormalizedPosition(0)).
    void AddItem();
    // Appends one item; on an empty list this builds it.
    void AddEndItem();
    // Inserts one item before `dataIndex` (`dataIndex` = count appends). An index outside 0 .. count is
    // std::out_of_range and changes nothing.
    void AddItem(int32_t dataIndex);
    // Removes the item at `dataIndex`. An index outside 0 .. count - 1 is std::out_of_range and changes
    // nothing.
    void DelItem(int32_t dataIndex);
    // Calls the fill callback again for every live cell.
    void UpdataInitializeItem();
    // Scrolls back to the start and rebuilds the window at line 0 (nothing when already there).
    void ResetPosition();
    // The scroll view's position along the list's axis (0..1); nothing for None.
    void SetNormalizedPosition(float normalized);
    // SetNormalizedPosition, then the window follows at once.
    void SetViewNormalizedPosition(float normalized);
    // Where the cell of `index` sits in the grid (z = 0).
    Vector3 GetLocalPositionByIndex(int32_t index) const;

    // Padding as (left, right, top, bottom); reading gives the whole margins, writing truncates toward
    // zero.
    Vector4 PaddingVector() const;
    void SetPaddingVector(Vector4 v);
    static int32_t ToMargin(float v);

    // The scroll view's value-changed listener: moves the window when the current line changed.
    void OnScrollValueChanged(Vector2 normalized);

    void OnDestroy() override;

private:
    friend class UIGroupContentItem;
    // Whether a list of this arrangement and cells per line can be built (logged when not).
    bool Buildable(Arrangement ment, int32_t cellsPerLine);
    void CheckIndex(const char* member, int32_t dataIndex, int32_t last) const;
    void InitialBuild(int32_t itemCount);
    void InteriorBuild(int32_t count);
    void ArrangementStep();
    void ContentSizeStep();
    void WindowStep(int32_t line);
    int32_t CurrentLine() const;
    void CreateItem(int32_t index);
    void PullBack(Vector2 oldSize);
    // The live cells, without those a script destroyed.
    void DropDeadCells();
    int32_t PerLine() const { return maxPerLine > 0 ? maxPerLine : 1; }
};

}  // namespace gh
