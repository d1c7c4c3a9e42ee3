#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/ui/VertexHelper.h"

namespace gh::detail {

// The deterministic text metrics of the UI toolkit (docs/ui.md): no font files, every glyph a box.
// A character advances 0.5 x its font size, or 1 x for wide characters (East Asian wide and
// full-width forms, emoji); a line is 1.2 x the largest font size on it tall, and lines follow each
// other at that height x the line spacing. A glyph's box spans its advance and the middle 1.0 x size
// of its line.
struct TextSettings {
    int fontSize = 14;
    float lineSpacing = 1;
    int alignment = 0;     // TextAnchor: 0 upper-left ... 8 lower-right
    bool wrap = true;      // horizontal overflow: wrap at the rectangle's width
    bool truncate = true;  // vertical overflow: drop lines below the rectangle
    bool richText = true;
    // One quad for every UTF-16 unit of the text (tags, spaces and line breaks as zero-size quads),
    // instead of one per visible glyph.
    bool quadPerCharacter = false;
    Color color = Color::white();
};

struct TextLine {
    int firstItem = 0, itemCount = 0;
    float width = 0;   // without trailing spaces
    float height = 0;  // 1.2 x the largest size
};

struct TextItem {
    int utf16Index = 0, utf16Units = 1;
    char32_t cp = 0;
    enum Kind { Visible, Space, Newline, Tag } kind = Visible;
    float advance = 0, size = 0;
    Color32 color;
    float x = 0;  // pen position within its line
};

class TextLayout {
public:
    // Lays out `text` in a rectangle of `extents` (width used for wrapping and alignment).
    void Build(std::string_view text, const TextSettings& s, Rect rect);
    // Without wrapping, the widest line; with wrapping at `width`, the total height.
    static float PreferredWidth(std::string_view text, const TextSettings& s);
    static float PreferredHeight(std::string_view text, const TextSettings& s, float width);

    void Fill(VertexHelper& vh) const;
    const std::vector<TextLine>& lines() const { return m_lines; }
    const std::vector<TextItem>& items() const { return m_items; }
    float totalHeight() const { return m_height; }
    float maxWidth() const { return m_width; }

    static bool IsWide(char32_t cp);
    static Color32 ParseColor(std::string_view value, Color32 fallback, bool* ok = nullptr);

private:
    void Parse(std::string_view text, const TextSettings& s);
    void Break(const TextSettings& s, float maxWidth);
    std::vector<TextItem> m_items;
    std::vector<TextLine> m_lines;
    std::vector<Vector2> m_lineOrigins;  // left x, top y of each kept line
    std::vector<bool> m_keep;
    float m_height = 0, m_width = 0;
    bool m_quadPerCharacter = false;
};

}  // namespace gh::detail
