// The store's remembered-file records by slot and its model import values.
#include "document/Library.h"

namespace Sartorine {

// Hands back the store's own record by reference, so an assignment through the result changes the
// document. The switch has no default: a value outside the listed slots drops out of it and gets
// the avatar file's record, so there is a result for any input.
STFileInfo& Library::FileRecord(LibraryFileSlot slot)
{
    switch (slot) {
    case LibraryFileSlot::AvatarFile: return avatarFile;
    case LibraryFileSlot::GarmentFile: return garmentFile;
    case LibraryFileSlot::AvatarModel: return avatarModelFile;
    case LibraryFileSlot::AvatarSize: return avatarSizeFile;
    case LibraryFileSlot::AvatarPose: return poseFile;
    case LibraryFileSlot::MotionFile: return motionFile;
    case LibraryFileSlot::AnimationFile: return animationFile;
    case LibraryFileSlot::ArrangementBV: return panFile;
    case LibraryFileSlot::ArrangementPoint: return arrangementFile;
    case LibraryFileSlot::Hair: return hairFile;
    case LibraryFileSlot::LeftShoe: return leftShoeFile;
    case LibraryFileSlot::RightShoe: return rightShoeFile;
    case LibraryFileSlot::Measure: return measureFile;
    case LibraryFileSlot::FabricFile: return fabricFile;
    case LibraryFileSlot::ButtonStyleFile: return buttonStyleFile;
    case LibraryFileSlot::ButtonHoleStyleFile: return buttonHoleStyleFile;
    }
    return avatarFile;
}

namespace {

// importFlag holds only the two model entries.
int FlagIndex(int entry) { return entry == ModelEntrySceneProp ? 1 : 0; }
// The import arrays keep the avatar model in row 0, the animation in row 1 and the scene prop in
// row 2. Row 1 belongs to GetAnimationParameter and SetAnimationParameter, so a scene prop uses
// row 2 here but flag 1 in FlagIndex.
int EntryIndex(int entry) { return entry == ModelEntrySceneProp ? 2 : 0; }

} // namespace

ModelParameter Library::GetModelParameter(int entry) const
{
    const int e = EntryIndex(entry);
    ModelParameter p;
    p.scale = importScale[e];
    p.autoScale = importFlag[FlagIndex(entry)];
    for (int k = 0; k < 3; ++k) {
        p.axes[k] = importAxes[e][k];
        p.negate[k] = importAxisFlags[e][k];
    }
    return p;
}

// Writes the same rows that GetModelParameter reads, so the two must change together. Any entry
// other than the scene prop lands in row 0.
void Library::SetModelParameter(int entry, const ModelParameter& value)
{
    const int e = EntryIndex(entry);
    importScale[e] = value.scale;
    importFlag[FlagIndex(entry)] = value.autoScale;
    for (int k = 0; k < 3; ++k) {
        importAxes[e][k] = value.axes[k];
        importAxisFlags[e][k] = value.negate[k];
    }
}

} // namespace Sartorine
