#pragma once
#include <string>
#include <string_view>

#include "engine/object/EnumInfo.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/TextAnchor.h"

namespace gh {

namespace detail {
struct TextSettings;
}

// A text label. Metrics are deterministic and need no font (docs/ui.md): a character advances half
// its font size, a wide (CJK, full-width, emoji) character its whole size; a line is 1.2 x the font
// size tall. Rich-text tags <b> <i> <color=..> <size=..> <material=..> and <quad ../> are understood
// when `supportRichText` is on; a tag takes no room (a quad tag makes one placeholder glyph).
//
// The mesh has one quad per visible glyph (four vertices: top-left, top-right, bottom-right,
// bottom-left; spaces, line breaks and tags make none), in character order.
//
// As a layout source it reports its preferred width and height (minimum 0, not flexible), so a
// content-size fitter on its object follows the text.
class Text : public MaskableGraphic, public LayoutSource {
    GH_OBJECT(Text, MaskableGraphic)
public:
    enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
    enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
    enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };
    friend constexpr auto DescribeEnum(FontStyle) {
        return MakeEnumInfo<FontStyle>("FontStyle", {{"Normal", FontStyle::Normal},
                                                     {"Bold", FontStyle::Bold},
                                                     {"Italic", FontStyle::Italic},
                                                     {"BoldAndItalic", FontStyle::BoldAndItalic}});
    }
    friend constexpr auto DescribeEnum(HorizontalWrapMode) {
        return MakeEnumInfo<HorizontalWrapMode>(
            "HorizontalWrapMode",
            {{"Wrap", HorizontalWrapMode::Wrap}, {"Overflow", HorizontalWrapMode::Overflow}});
    }
    friend constexpr auto DescribeEnum(VerticalWrapMode) {
        return MakeEnumInfo<VerticalWrapMode>("VerticalWrapMode", {{"Truncate", VerticalWrapMode::Truncate},
                                                                   {"Overflow", VerticalWrapMode::Overflow}});
    }

    template <class B>
    static void Reflect(B& t) {
        t.Property("text", &Text::text, &Text::SetText)
            .Property("fontSize", &Text::fontSize, &Text::SetFontSize)
            .Property("fontStyle", &Text::fontStyle, &Text::SetFontStyle)
            .Property("lineSpacing", &Text::lineSpacing, &Text::SetLineSpacing)
            .Property("alignment", &Text::alignment, &Text::SetAlignment)
            .Property("horizontalOverflow", &Text::horizontalOverflow, &Text::SetHorizontalOverflow)
            .Property("verticalOverflow", &Text::verticalOverflow, &Text::SetVerticalOverflow)
            .Property("supportRichText", &Text::supportRichText, &Text::SetSupportRichText)
            .Property("resizeTextForBestFit", &Text::resizeTextForBestFit, &Text::SetResizeTextForBestFit)
            .Field("resizeTextMinSize", &Text::resizeTextMinSize)
            .Field("resizeTextMaxSize", &Text::resizeTextMaxSize);
    }

    const std::string& text() const { return m_text; }
    void SetText(std::string v);
    int fontSize() const { return m_fontSize; }
    void SetFontSize(int v) { Set(m_fontSize, v); }
    FontStyle fontStyle() const { return m_fontStyle; }
    void SetFontStyle(FontStyle v) { Set(m_fontStyle, v); }
    float lineSpacing() const { return m_lineSpacing; }
    void SetLineSpacing(float v) { Set(m_lineSpacing, v); }
    TextAnchor alignment() const { return m_alignment; }
    void SetAlignment(TextAnchor v) { Set(m_alignment, v); }
    HorizontalWrapMode horizontalOverflow() const { return m_hOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode v) { Set(m_hOverflow, v); }
    VerticalWrapMode verticalOverflow() const { return m_vOverflow; }
    void SetVerticalOverflow(VerticalWrapMode v) { Set(m_vOverflow, v); }
    bool supportRichText() const { return m_richText; }
    void SetSupportRichText(bool v) { Set(m_richText, v); }
    bool resizeTextForBestFit() const { return m_bestFit; }
    void SetResizeTextForBestFit(bool v) { Set(m_bestFit, v); }
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    // The width of the widest line without wrapping, and the height of all lines wrapped at the
    // rectangle's width (when wrapping), in canvas units. Zero for an empty text.
    float preferredWidth() const override;
    float preferredHeight() const override;
    // The font size last used for the mesh (differs from fontSize with best fit).
    int renderedFontSize() const { return m_renderedSize; }
    // Lines of the last built mesh.
    int lineCount() const { return m_lineCount; }

protected:
    void OnPopulateMesh(VertexHelper& vh) override;
    // Builds the mesh of `text` with this label's settings (subclasses render a text of their own).
    void PopulateTextMesh(VertexHelper& vh, std::string_view text);
    // Subclasses that map characters to vertices set this: one quad for every UTF-16 unit.
    bool m_quadPerCharacter = false;

private:
    template <class T>
    void Set(T& field, T v) {
        if (field == v) return;
        field = v;
        SetLayoutDirty();
        SetVerticesDirty();
    }
    void Settings(detail::TextSettings& s, int size) const;

    std::string m_text;
    int m_fontSize = 14;
    FontStyle m_fontStyle = FontStyle::Normal;
    float m_lineSpacing = 1;
    TextAnchor m_alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode m_hOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode m_vOverflow = VerticalWrapMode::Truncate;
    bool m_richText = true;
    bool m_bestFit = false;
    int m_renderedSize = 14;
    int m_lineCount = 0;
};

}  // namespace gh
