/*
 * Measures a label's text and builds its mesh, leaving line breaking and glyph placement to
 * detail::TextLayout. Measuring and building both copy the label's fields into a TextSettings
 * through Settings first, so they work from the same options. Building may pick a font size by
 * best fit, and records the size and line count it used.
 */
#include "engine/ui/Text.h"

#include "engine/ui/VertexHelper.h"
#include "engine/ui/detail/TextLayout.h"

namespace gh {

void Text::SetText(std::string v) {
    // An unchanged text returns before anything is marked dirty, so setting the same string
    // repeatedly causes no rebuild.
    if (v == m_text) return;
    m_text = std::move(v);
    SetLayoutDirty();
    SetVerticesDirty();
}

// The size is a parameter so that best fit can try sizes without touching m_fontSize.
void Text::Settings(detail::TextSettings& s, int size) const {
    s.fontSize = size;
    s.lineSpacing = m_lineSpacing;
    s.alignment = static_cast<int>(m_alignment);
    s.wrap = m_hOverflow == HorizontalWrapMode::Wrap;
    s.truncate = m_vOverflow == VerticalWrapMode::Truncate;
    s.richText = m_richText;
    s.quadPerCharacter = m_quadPerCharacter;
    s.color = m_color;
}

float Text::preferredWidth() const {
    detail::TextSettings s;
    Settings(s, m_fontSize);
    return detail::TextLayout::PreferredWidth(m_text, s);
}

float Text::preferredHeight() const {
    detail::TextSettings s;
    Settings(s, m_fontSize);
    return detail::TextLayout::PreferredHeight(m_text, s, GetPixelAdjustedRect().width);
}

void Text::PopulateTextMesh(VertexHelper& vh, std::string_view text) {
    vh.Clear();
    Rect r = GetPixelAdjustedRect();
    detail::TextSettings s;
    int size = m_fontSize;
    if (m_bestFit) {
        // The largest size between the minimum and the maximum whose lines all fit the rectangle (the
        // minimum when none does). Text grows with its size, so a binary search finds it in a few
        // layouts whatever the range.
        auto fits = [&](int k) {
            Settings(s, k);
            float h = detail::TextLayout::PreferredHeight(text, s, r.width);
            // Wrapped lines are broken at the rectangle's width, so just the height is tested
            // then.
            float w = s.wrap ? 0 : detail::TextLayout::PreferredWidth(text, s);
            return h <= r.height + 1e-3f && w <= r.width + 1e-3f;
        };
        // Forces 1 <= lo <= hi, so at least one size is tried. With 10 and 40 the first try is 25,
        // then 33 if it fits or 17 if not.
        int lo = std::max(1, resizeTextMinSize), hi = std::max(resizeTextMaxSize, lo);
        size = lo;
        while (lo <= hi) {
            const int mid = lo + (hi - lo) / 2;
            if (fits(mid)) {
                size = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
    }
    // Needed again after the search, whose last try may have left a size that didn't fit in s.
    Settings(s, size);
    m_renderedSize = size;
    detail::TextLayout layout;
    layout.Build(text, s, r);
    m_lineCount = static_cast<int>(layout.lines().size());
    layout.Fill(vh);
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    PopulateTextMesh(vh, m_text);
}

}  // namespace gh
