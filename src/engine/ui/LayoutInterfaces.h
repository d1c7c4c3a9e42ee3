#pragma once

namespace gh {

// The two roles in the layout system (LayoutRebuilder). Components take either or both.
//
// A layout source tells how big its object wants to be along each axis: a minimum, a preferred and a
// flexible size (a share of the space left over). A negative value means "no opinion". The layout
// system asks for the horizontal sizes first (children before parents), then, with the widths set,
// for the vertical ones, so a wrapping text can report its height for its final width. Among several
// sources on one object the one of the highest priority that has an opinion wins; among equals the
// largest value.
class LayoutSource {
public:
    virtual ~LayoutSource() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const { return 0; }
    virtual float preferredWidth() const { return 0; }
    virtual float flexibleWidth() const { return -1; }
    virtual float minHeight() const { return 0; }
    virtual float preferredHeight() const { return 0; }
    virtual float flexibleHeight() const { return -1; }
    virtual int layoutPriority() const { return 0; }
};

// A layout controller sets sizes and positions: its own rectangle (a self controller, such as a
// content-size fitter) or its children's (a layout group). Self controllers of an object run before
// its other controllers, parents before children, the horizontal pass before the vertical one.
class LayoutController {
public:
    virtual ~LayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
    virtual bool IsSelfController() const { return false; }
};

}  // namespace gh
