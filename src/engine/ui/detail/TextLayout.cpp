/*
 * Turns text into positioned glyph boxes. Build runs Parse, which makes one item per decoded
 * character with its style and advance, then Break, which groups items into lines and sets their
 * x, and finally places the lines in the rectangle. Fill only reads that result, so it has to
 * follow Build. The Preferred functions run the same Build on a temporary layout and read back its
 * size.
 */
#include "engine/ui/detail/TextLayout.h"

#include <algorithm>
#include <cstdlib>

namespace gh::detail {

namespace {

constexpr float kLineHeight = 1.2f;
// Slack for float rounding, so that text exactly as wide or as tall as the rectangle still fits.
constexpr float kEps = 1e-3f;

// Decodes one UTF-8 sequence; malformed bytes give U+FFFD and advance one byte.
char32_t Decode(std::string_view s, size_t& i) {
    // Goes through unsigned char because plain char may be signed, which would upset the
    // comparisons and shifts below.
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    // The top bits of the lead byte give the length: 0xC3 >> 5 is 6, so two bytes. A stray
    // continuation byte matches nothing and gives 0.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k) {
        // Only the lead byte is skipped on a bad continuation, so a valid character right after it
        // is still read.
        if ((b(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    i += len;
    return cp;
}

// Both values are stored in each stack entry, so popping one entry restores the style from before
// its tag.
struct Style {
    float size;
    Color32 color;
};

// Recognises a rich-text tag starting at s[i] == '<'; returns its length (0 when not a tag).
size_t TagLength(std::string_view s, size_t i, std::string_view& body) {
    size_t end = s.find('>', i);
    // Without a closing bracket the '<' is ordinary text.
    if (end == std::string_view::npos) return 0;
    body = s.substr(i + 1, end - i - 1);
    static const char* kNames[] = {"b", "/b", "i", "/i", "/color", "/size", "/material"};
    for (const char* n : kNames)
        if (body == n) return end - i + 1;
    // Only the prefix is compared, so a tag with an unusable value still counts as a tag. Names
    // outside both lists stay visible as text.
    for (std::string_view p : {"color=", "size=", "material=", "quad "})
        if (body.substr(0, p.size()) == p) return end - i + 1;
    return 0;
}

// Reads the number after `name`, which includes its '='. In "quad size=20 width=2" the name
// "width=" gives 2. A missing attribute or one that does not start with a number, such as a quoted
// one, gives `def`.
float Attribute(std::string_view body, std::string_view name, float def) {
    size_t p = body.find(name);
    if (p == std::string_view::npos) return def;
    // strtof needs a terminated string, which a view does not guarantee.
    std::string v(body.substr(p + name.size()));
    char* endp = nullptr;
    float f = std::strtof(v.c_str(), &endp);
    return endp == v.c_str() ? def : f;
}

}  // namespace

// Decides two things: Parse gives these characters a full advance, and Break allows a line break
// before and after them.
bool TextLayout::IsWide(char32_t cp) {
    return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0x303E) ||
           (cp >= 0x3041 && cp <= 0x33FF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
           (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xA000 && cp <= 0xA4CF) ||
           (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
           (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x1F300 && cp <= 0x1FAFF) ||
           (cp >= 0x20000 && cp <= 0x3FFFD);
}

Color32 TextLayout::ParseColor(std::string_view v, Color32 fallback, bool* ok) {
    if (ok) *ok = true;
    // Drops the first and last character of a quoted value; a lone quote becomes empty.
    if (!v.empty() && (v.front() == '"' || v.front() == '\''))
        v = v.substr(1, v.size() >= 2 ? v.size() - 2 : 0);
    if (!v.empty() && v[0] == '#') {
        std::string hex(v.substr(1));
        // Length and digits are checked first, so std::stoi below cannot throw. "#FF8000" gives
        // (255, 128, 0, 255).
        bool valid = (hex.size() == 6 || hex.size() == 8) && std::all_of(hex.begin(), hex.end(), [](char c) {
                         return std::isxdigit(static_cast<unsigned char>(c));
                     });
        if (valid) {
            auto byte = [&](size_t k) {
                return static_cast<uint8_t>(std::stoi(hex.substr(k, 2), nullptr, 16));
            };
            return {byte(0), byte(2), byte(4), hex.size() == 8 ? byte(6) : uint8_t(255)};
        }
    } else {
        static const struct {
            const char* name;
            Color32 c;
        } kNamed[] = {{"red", {255, 0, 0, 255}},        {"green", {0, 128, 0, 255}},
                      {"blue", {0, 0, 255, 255}},       {"white", {255, 255, 255, 255}},
                      {"black", {0, 0, 0, 255}},        {"yellow", {255, 255, 0, 255}},
                      {"cyan", {0, 255, 255, 255}},     {"magenta", {255, 0, 255, 255}},
                      {"grey", {128, 128, 128, 255}},   {"gray", {128, 128, 128, 255}},
                      {"orange", {255, 165, 0, 255}},   {"purple", {128, 0, 128, 255}},
                      {"brown", {165, 42, 42, 255}},    {"lime", {0, 255, 0, 255}},
                      {"silver", {192, 192, 192, 255}}, {"navy", {0, 0, 128, 255}},
                      {"teal", {0, 128, 128, 255}},     {"maroon", {128, 0, 0, 255}},
                      {"olive", {128, 128, 0, 255}},    {"aqua", {0, 255, 255, 255}}};
        for (const auto& n : kNamed)
            if (v == n.name) return n.c;
    }
    // Reached by malformed hex as well as by unknown names, which are matched case-sensitively.
    if (ok) *ok = false;
    return fallback;
}

void TextLayout::Parse(std::string_view text, const TextSettings& s) {
    m_items.clear();
    Color32 base = Color32::From(s.color);
    // The bottom entry is the base style. It is never popped, so stack.back() is valid even with
    // surplus closing tags.
    std::vector<Style> stack{{static_cast<float>(s.fontSize), base}};
    int utf16 = 0;
    size_t i = 0;
    // Indices count UTF-16 units of the source text, tags included: a letter, an emoji and a
    // letter get 0, 1 and 3.
    auto push = [&](TextItem it) {
        it.utf16Index = utf16;
        utf16 += it.utf16Units;
        m_items.push_back(it);
    };
    while (i < text.size()) {
        std::string_view body;
        size_t tagLen = s.richText && text[i] == '<' ? TagLength(text, i, body) : 0;
        if (tagLen) {
            const Style cur = stack.back();  // a copy: the stack may grow below
            size_t tagStart = i;
            bool first = true;
            if (body.substr(0, 6) == "color=") {
                Color32 c = ParseColor(body.substr(6), cur.color);
                // Tag alpha is scaled by the base alpha, so fading the whole text fades coloured
                // parts too: 128 * 128 / 255 = 64.
                c.a = static_cast<uint8_t>(c.a * base.a / 255);
                stack.push_back({cur.size, c});
            } else if (body.substr(0, 5) == "size=") {
                stack.push_back({Attribute(body, "size=", cur.size), cur.color});
            } else if ((body == "/color" || body == "/size") && stack.size() > 1) {
                stack.pop_back();
            }
            // The tag's characters stay in the item list with zero advance, which keeps the UTF-16
            // indices in step with the text. They carry the style from before the tag.
            while (i < tagStart + tagLen) {
                TextItem it;
                it.cp = Decode(text, i);
                it.utf16Units = it.cp > 0xFFFF ? 2 : 1;
                it.kind = TextItem::Tag;
                it.size = cur.size;
                it.color = cur.color;
                if (first && body.substr(0, 5) == "quad ") {
                    // The placeholder glyph of an inline image, at the tag's first character.
                    it.kind = TextItem::Visible;
                    it.size = Attribute(body, "size=", cur.size);
                    // Width is a factor of the size: "<quad size=20 width=2>" advances 40.
                    it.advance = it.size * Attribute(body, "width=", 1);
                }
                first = false;
                push(it);
            }
            continue;
        }
        TextItem it;
        it.cp = Decode(text, i);
        it.utf16Units = it.cp > 0xFFFF ? 2 : 1;
        it.size = stack.back().size;
        it.color = stack.back().color;
        if (it.cp == '\n') {
            it.kind = TextItem::Newline;
        } else if (it.cp == '\r') {
            it.kind = TextItem::Tag;  // part of a "\r\n" line break: takes no room
        } else {
            it.kind = it.cp == ' ' || it.cp == '\t' ? TextItem::Space : TextItem::Visible;
            it.advance = it.size * (IsWide(it.cp) ? 1.0f : 0.5f);
        }
        push(it);
    }
}

// Greedy line breaking over the parsed items. lastBreak is the index of an item that may start the
// next line, or -1; hasVisible stops a line without glyphs from wrapping, so a glyph wider than
// the rectangle still gets placed.
void TextLayout::Break(const TextSettings& s, float maxWidth) {
    m_lines.clear();
    int n = static_cast<int>(m_items.size());
    int lineStart = 0, lastBreak = -1;
    float pen = 0;
    bool hasVisible = false;
    auto close = [&](int endExclusive) {
        TextLine l;
        l.firstItem = lineStart;
        l.itemCount = endExclusive - lineStart;
        float maxSize = 0;
        for (int k = lineStart; k < endExclusive; ++k) {
            const TextItem& it = m_items[k];
            // Trailing spaces do not count, so they do not shift centred or right-aligned lines.
            if (it.kind == TextItem::Visible) l.width = std::max(l.width, it.x + it.advance);
            if (it.kind == TextItem::Visible || it.kind == TextItem::Space)
                maxSize = std::max(maxSize, it.size);
        }
        // A line without glyphs or spaces takes the base font size: 14 gives 16.8.
        l.height = kLineHeight * (maxSize > 0 ? maxSize : static_cast<float>(s.fontSize));
        m_lines.push_back(l);
    };
    for (int i = 0; i < n; ++i) {
        TextItem& it = m_items[i];
        // The line break item belongs to the line it ends.
        if (it.kind == TextItem::Newline) {
            it.x = pen;
            close(i + 1);
            lineStart = i + 1;
            pen = 0;
            lastBreak = -1;
            hasVisible = false;
            continue;
        }
        bool wide = it.kind == TextItem::Visible && IsWide(it.cp);
        if (wide && i > lineStart) lastBreak = i;
        if (s.wrap && it.kind == TextItem::Visible && hasVisible && pen + it.advance > maxWidth + kEps) {
            // Cuts at the last opportunity, or inside the word if there is none. At size 10 and
            // width 20, "ab cde" overflows at 'd'; the cut is at 'c', which moves to x = 0, and
            // 'd' follows at 5.
            int cut = lastBreak > lineStart ? lastBreak : i;
            close(cut);
            lineStart = cut;
            pen = 0;
            hasVisible = false;
            for (int k = cut; k < i; ++k) {
                m_items[k].x = pen;
                pen += m_items[k].advance;
                hasVisible = hasVisible || m_items[k].kind == TextItem::Visible;
            }
            lastBreak = -1;
        }
        it.x = pen;
        pen += it.advance;
        if (it.kind == TextItem::Space || wide) lastBreak = i + 1;
        hasVisible = hasVisible || it.kind == TextItem::Visible;
    }
    // Text ending in a line break gets a further empty line: "a\n" makes two. The order of the
    // tests keeps back() off an empty list.
    if (lineStart < n || m_lines.empty() || m_items.back().kind == TextItem::Newline) close(n);
}

void TextLayout::Build(std::string_view text, const TextSettings& s, Rect rect) {
    m_quadPerCharacter = s.quadPerCharacter;
    Parse(text, s);
    Break(s, rect.width);
    // Break makes one empty line even without items; dropping it gives empty text a height of 0.
    if (text.empty()) m_lines.clear();
    // Line i starts the sum of the earlier lines' heights x the line spacing below the first; the
    // block ends at the last line's full height. Lines that would end below the rectangle are dropped.
    size_t n = m_lines.size();
    m_keep.assign(n, true);
    std::vector<float> offset(n, 0.0f);
    for (size_t i = 1; i < n; ++i) offset[i] = offset[i - 1] + m_lines[i - 1].height * s.lineSpacing;
    size_t kept = n;
    if (s.truncate)
        for (size_t i = 0; i < n; ++i)
            if (offset[i] + m_lines[i].height > rect.height + kEps) {
                kept = i;
                break;
            }
    for (size_t i = kept; i < n; ++i) m_keep[i] = false;
    m_height = kept ? offset[kept - 1] + m_lines[kept - 1].height : 0;
    m_width = 0;
    for (size_t i = 0; i < kept; ++i) m_width = std::max(m_width, m_lines[i].width);
    // Alignment 5 gives row 1 and column 2, the middle right.
    int row = std::clamp(s.alignment, 0, 8) / 3, col = std::clamp(s.alignment, 0, 8) % 3;
    float top = row == 0   ? rect.yMax()
                : row == 1 ? rect.center().y + m_height * 0.5f
                           : rect.yMin() + m_height;
    m_lineOrigins.assign(n, Vector2());
    for (size_t i = 0; i < kept; ++i) {
        float x = col == 0   ? rect.xMin()
                  : col == 1 ? rect.x + (rect.width - m_lines[i].width) * 0.5f
                             : rect.xMax() - m_lines[i].width;
        // y points up, so later lines get smaller values.
        m_lineOrigins[i] = {x, top - offset[i]};
    }
}

void TextLayout::Fill(VertexHelper& vh) const {
    // Four coinciding vertices without triangles. With m_quadPerCharacter set and an empty `vh` at
    // the start, the vertices of UTF-16 unit u begin at 4 * u.
    auto degenerate = [&](Vector3 p, Color32 c) {
        for (int k = 0; k < 4; ++k) vh.AddVert(p, c, {0, 0});
    };
    for (size_t li = 0; li < m_lines.size(); ++li) {
        const TextLine& l = m_lines[li];
        bool kept = m_keep[li];
        Vector2 o = m_lineOrigins[li];
        // Leaves a tenth of the largest size below the boxes. At size 20 the line is 24 tall and a
        // box spans 22 to 2 below its top; smaller glyphs share that bottom edge.
        float bottom = o.y - l.height + 0.1f * l.height / kLineHeight;
        for (int k = l.firstItem; k < l.firstItem + l.itemCount; ++k) {
            const TextItem& it = m_items[k];
            float x0 = o.x + it.x;
            if (!kept || it.kind != TextItem::Visible) {
                if (m_quadPerCharacter)
                    for (int u = 0; u < it.utf16Units; ++u)
                        degenerate({kept ? x0 : 0, kept ? bottom : 0, 0}, it.color);
                continue;
            }
            float x1 = x0 + it.advance, y0 = bottom, y1 = bottom + it.size;
            UIVertex q[4] = {
                UIVertex::Make({x0, y1, 0}, it.color, {0, 1}), UIVertex::Make({x1, y1, 0}, it.color, {1, 1}),
                UIVertex::Make({x1, y0, 0}, it.color, {1, 0}), UIVertex::Make({x0, y0, 0}, it.color, {0, 0})};
            vh.AddUIVertexQuad(q);
            // The second unit of a surrogate pair gets its own quad, keeping four vertices per
            // unit.
            if (m_quadPerCharacter && it.utf16Units == 2) degenerate({x1, y0, 0}, it.color);
        }
    }
}

float TextLayout::PreferredWidth(std::string_view text, const TextSettings& s) {
    TextSettings t = s;
    t.wrap = false;
    // The measuring rectangle has no height, so truncation would drop all lines.
    t.truncate = false;
    TextLayout l;
    l.Build(text, t, {0, 0, 0, 0});
    return l.m_width;
}

// Keeps the caller's wrap setting; `width` affects the result only when wrapping is on.
float TextLayout::PreferredHeight(std::string_view text, const TextSettings& s, float width) {
    TextSettings t = s;
    t.truncate = false;
    TextLayout l;
    l.Build(text, t, {0, 0, width, 0});
    return l.m_height;
}

}  // namespace gh::detail
