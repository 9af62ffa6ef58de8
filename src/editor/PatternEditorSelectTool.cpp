// Selecting and transforming with the mouse in modes 7, 19, 14, 10 and 41.
#include "editor/PatternEditor.h"

namespace Sartorine {

// Not built yet: each step does nothing.
void PatternEditor::PressSelect(int&) {}
void PatternEditor::PressCurvePoint(int&) {}
void PatternEditor::PressChangeToCurve(int&) {}
void PatternEditor::PressSeamTaping(int&) {}
bool PatternEditor::MoveEdit(int&) { return false; }
bool PatternEditor::MoveSeamTaping(int&) { return false; }
void PatternEditor::ReleaseEdit(const Vector2&) {}
void PatternEditor::ReleaseSeamTaping() {}

} // namespace Sartorine
