/*
 * Shifts the vertices of a text mesh so that its characters and lines stand further apart. The
 * text is split into lines, each mapped to a run of vertices by counting its glyphs, and every
 * vertex in a run is moved by its character's place in the line. The result depends on the text
 * and the generated mesh agreeing on glyph order and count.
 */
#include "widgets/TextSpacing.h"

#include <string_view>
#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"

namespace gh {

namespace {

using Alignment = TextSpacing::HorizontalAlignmentType;

Alignment AlignmentOf(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft:
        case TextAnchor::MiddleLeft:
        case TextAnchor::LowerLeft:
            return Alignment::Left;
        case TextAnchor::UpperCenter:
        case TextAnchor::MiddleCenter:
        case TextAnchor::LowerCenter:
            return Alignment::Center;
        default:
            return Alignment::Right;
    }
}

// Characters of a line without its blanks: the text generator makes one glyph per code point, so a
// character outside the Basic Multilingual Plane counts once.
int32_t GlyphCount(std::string_view line) {
    // UTF-8 continuation bytes have the top bits 10 and are skipped, so a three-byte character
    // adds 1.
    int32_t n = 0;
    for (char c : line)
        if (c != ' ' && (static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

std::vector<TextSpacing::Line> LinesOf(std::string_view text) {
    std::vector<TextSpacing::Line> lines;
    int32_t start = 0;
    size_t from = 0;
    while (true) {
        size_t nl = text.find('\n', from);
        std::string_view part =
            text.substr(from, nl == std::string_view::npos ? std::string_view::npos : nl - from);
        TextSpacing::Line line(start, GlyphCount(part));
        lines.push_back(line);
        // The line break itself takes no vertices. For "ab\nc d" the runs are 0 to 11 and 12 to
        // 23. An empty line ends one before its start, so the next line begins at the same vertex.
        start = line.EndVertexIndex() + 1;
        if (nl == std::string_view::npos) break;
        from = nl + 1;
    }
    return lines;
}

}  // namespace

void TextSpacing::ModifyMesh(VertexHelper& vh) {
    if (!IsActive() || vh.currentVertCount() == 0) return;
    Text* text = GetComponent<Text>();
    if (!text) {
        Log::Error("Missing Text component");
        return;
    }
    const Alignment alignment = AlignmentOf(text->alignment());
    std::vector<UIVertex> stream;
    vh.GetUIVertexStream(stream);
    const std::vector<Line> lines = LinesOf(text->text());
    const int32_t size = static_cast<int32_t>(stream.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const int32_t start = lines[i].StartVertexIndex(), end = lines[i].EndVertexIndex();
        const int32_t span = end - start + 1;
        const int32_t count = span / 6;
        for (int32_t j = start; j <= end; ++j) {
            // The text may call for more vertices than the mesh holds; those are skipped.
            if (j < 0 || j >= size) continue;
            UIVertex& v = stream[static_cast<size_t>(j)];
            v.position.y += LineSpacing * -static_cast<float>(i);
            float o = 0;
            switch (alignment) {
                case Alignment::Left:
                    o = static_cast<float>((j - start) / 6);
                    break;
                case Alignment::Right:
                    // Division truncates toward zero, so the last six vertices give 0 and the six
                    // before them give -1.
                    o = static_cast<float>((j - end) / 6);
                    break;
                case Alignment::Center:
                    // Offsets are symmetric about the middle: three characters (span 18) get -1,
                    // 0, 1; four (span 24) get -2 to 1 plus the half step, so -1.5, -0.5, 0.5,
                    // 1.5.
                    o = static_cast<float>((j - start) / 6 - span / 12) + (count % 2 == 0 ? 0.5f : 0.0f);
                    break;
            }
            v.position.x += Spacing * o;
        }
    }
    vh.Clear();
    vh.AddUIVertexTriangleStream(stream);
}

}  // namespace gh
