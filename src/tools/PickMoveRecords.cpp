// The drags' undo steps. The cloth and avatar move records are still to
// come: until then a drag records nothing.
#include "tools/PickMoveRecords.h"

namespace Sartorine {

void PushClothMoveRecord(PatternEditor&, Element*, const std::vector<Element*>&, const Vector3&,
                         bool)
{
}

void PushAvatarMoveRecord(PatternEditor&, const std::vector<Element*>&, const Vector3&) {}

} // namespace Sartorine
