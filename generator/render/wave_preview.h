#pragma once
// The wave editor's preview: two periods of the editor's table on a white picture with a gray
// grid, a black centre line and a black frame; +1 at the top, -1 at the bottom.

#include <QImage>
#include <cstdint>
#include <span>

namespace vaskoria {

inline constexpr int kEditorPreviewWidth = 160;
inline constexpr int kEditorPreviewHeight = 128;

// The picture of a new text: the grid, the centre line and the frame, no curve.
QImage editorPreviewBlank(int width = kEditorPreviewWidth, int height = kEditorPreviewHeight);

// The y of table value v (0..255, 127 the middle).
int editorPreviewY(int32_t v, int height = kEditorPreviewHeight);

// The picture with the curve of `table` (32000 entries a period; an entry past the table's end
// counts as its last): blue, two pixels wide, two periods across the width.
QImage editorPreview(std::span<const int32_t> table, int width = kEditorPreviewWidth,
                     int height = kEditorPreviewHeight);

}  // namespace vaskoria
