// The pattern window's shared drawing look: the dotted guide lines and the
// previews of shapes being drawn, used by the editor's overlays and by the
// window's scene drawing alike.
#pragma once

#include "core/Vector3.h"

namespace Sartorine {
namespace PatternWindowStyle {

// glLineStipple's factor and pattern.
constexpr int kStippleFactor = 4;
constexpr unsigned short kStipplePattern = 0xAAAA;
// Outline style of the closed temporary shapes of the drawing tools.
constexpr int kPreviewOutlineStyle = 12;
inline const Vector3 kGuideColour(0.58431375f, 0.38039216f, 0.69411767f);
inline const Vector3 kPatternPreviewColour(0.2f, 0.2f, 0.2f);
inline const Vector3 kInnerShapePreviewColour(0.55f, 0.2f, 0.2f);

} // namespace PatternWindowStyle
} // namespace Sartorine
