#pragma once
#include <cstdint>

#include "engine/ui/BaseMeshEffect.h"

namespace gh {

// A mesh effect for a Text on the same object: spreads the characters of every line apart by
// `Spacing` (honouring the text's horizontal alignment: the first character of a left-aligned line
// stays, the last of a right-aligned one, a centred line spreads about its middle) and moves every
// line after the first down by `LineSpacing` per line.
//
// The vertex of a character is worked out from the text alone: six triangle-stream vertices per
// character of each line once its blanks (' ') are removed, lines split at '\n'. That holds for a text
// without rich-text tags or tabs that does not wrap by itself.
class TextSpacing : public BaseMeshEffect {
    GH_OBJECT(TextSpacing, BaseMeshEffect)
public:
    // The three ways a line is aligned horizontally, from the text's anchor.
    enum class HorizontalAlignmentType { Left = 0, Center = 1, Right = 2 };

    // One line of the text as a run of triangle-stream vertices.
    class Line {
    public:
        // `length` characters from vertex `startVertexIndex` on.
        Line(int32_t startVertexIndex, int32_t length)
            : _startVertexIndex(startVertexIndex),
              _endVertexIndex(startVertexIndex + length * 6 - 1),
              _vertexCount(length * 6) {}
        int32_t StartVertexIndex() const { return _startVertexIndex; }
        // The line's last vertex.
        int32_t EndVertexIndex() const { return _endVertexIndex; }
        int32_t VertexCount() const { return _vertexCount; }

    private:
        int32_t _startVertexIndex;
        int32_t _endVertexIndex;
        int32_t _vertexCount;
    };

    template <class B>
    static void Reflect(B& t) {
        t.Field("Spacing", &TextSpacing::Spacing).Field("LineSpacing", &TextSpacing::LineSpacing);
    }

    float Spacing = 1;
    float LineSpacing = 0;

    // Without a Text beside it: logs "Missing Text component" (error) and leaves the mesh as built.
    void ModifyMesh(VertexHelper& vh) override;
};

}  // namespace gh
