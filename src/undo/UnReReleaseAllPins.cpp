/*
 * Exchanges the stored pin lists with the live ones, then updates the garment's pin constraints.
 * The update comes last so that it works on the lists just put in place.
 */
#include "undo/UnReReleaseAllPins.h"

#include "pattern/pieces/GarmentLink.h"
#include "undo/UnReChangePinList.h"

namespace Sartorine {

UnReReleaseAllPins::UnReReleaseAllPins(Editor2D* owner, const PinListChange& change_)
    : UnReFunctionCloth(owner), change(change_), holds_(change_, PinList())
{
}

void UnReReleaseAllPins::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    ExchangePinLists(change);
    if (GarmentLink* cloth = CurrentGarment()) cloth->UpdatePinConstraints();
}

void UnReReleaseAllPins::Dump(FILE* file)
{
    UnReFunction::Dump(file);
    // The casts match %d, which takes an int, while size() gives an unsigned size type.
    std::fprintf(file,
                 "- patternList size : %d, lineList size : %d, prePatternPinList size : %d, "
                 "preLinePinList.size : %d \n",
                 int(change.patterns.size()), int(change.lines.size()),
                 int(change.previousPatternPins.size()), int(change.previousLinePins.size()));
}

} // namespace Sartorine
