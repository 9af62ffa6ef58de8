// The undo steps of the picking tools' drags: a cloth move (a pattern, its
// particles or a pin) and an avatar or object move, each handed to the
// pattern editor's undo list. GUI thread only.
#pragma once

#include "core/Vector3.h"

#include <vector>

namespace Sartorine {

class Element;
class PatternEditor;

// The picked element e moved its selected 3D items by the offset;
// withSimulation: the particles moved, not the patterns.
void PushClothMoveRecord(PatternEditor& editor, Element* e, const std::vector<Element*>& items,
                         const Vector3& offset, bool withSimulation);
// The items moved away from the anchor (their mean position at the press).
void PushAvatarMoveRecord(PatternEditor& editor, const std::vector<Element*>& items,
                          const Vector3& anchor);

} // namespace Sartorine
