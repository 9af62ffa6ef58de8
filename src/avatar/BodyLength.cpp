// BodyLength: its binary record, and the default length and fatness entries.
#include "avatar/BodyLength.h"

#include "core/RecordStream.h"
#include "core/Utility.h"

namespace Sartorine {

// Order of the record: name, joint count, joint indices, pivot flag, minimum, maximum. Read
// depends on it.
bool BodyLength::Write(FILE* file) const
{
    if (!WriteStringToFile(file, name)) return false;
    RecordWriter out(file);
    out.WriteI32(static_cast<int32_t>(jointIndices.size()));
    for (uint32_t j : jointIndices) out.WriteU32(j);
    out.WriteBool(fixFirstJoint);
    out.WriteFloat(lengthMin);
    out.WriteFloat(lengthMax);
    return out.Ok();
}

// Builds the entry in a temporary and assigns it last, which keeps this one intact on failure.
bool BodyLength::Read(FILE* file, uint32_t jointCount)
{
    RecordReader in(file);
    BodyLength read;
    if (!ReadStringFromFile(file, read.name)) return false;
    uint32_t n = 0;
    if (!in.ReadCount(n, 4)) return false;
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t j = 0;
        if (!in.ReadU32(j)) return false;
        // An index out of range is dropped only after it was read, so the fields behind it stay in
        // step. With 50 joints, a stored 3, 72, 10 becomes 3, 10.
        if (j < jointCount) read.jointIndices.push_back(j);
    }
    // The operands run from left to right, which is the order of the fields in the file; swapping
    // them would misread the record.
    if (!in.ReadBool(read.fixFirstJoint) || !in.ReadFloat(read.lengthMin) ||
        !in.ReadFloat(read.lengthMax))
        return false;
    *this = read;
    return true;
}

// The order must match Body::LengthIndex, because BlendJoints pairs entries and values by
// position, and it looks for the name "Shoulder Width". The entries start without joints or a
// pivot, so they move nothing until indices are filled in.
std::vector<BodyLength> DefaultBodyLengths()
{
    return {{QStringLiteral("To Hip"), 600, 1100},
            {QStringLiteral("To Waist"), 800, 1300},
            {QStringLiteral("To Neck"), 1100, 1800},
            {QStringLiteral("To Knee"), 320, 580},
            {QStringLiteral("Neck Length"), 60, 120},
            {QStringLiteral("Head Length"), 160, 190},
            {QStringLiteral("Shoulder Width"), 250, 400},
            {QStringLiteral("Left Arm Length"), 380, 650},
            {QStringLiteral("Right Arm Length"), 380, 650},
            {QStringLiteral("Left Upper Arm Length"), 180, 350},
            {QStringLiteral("Right Upper Arm Length"), 180, 350}};
}

// Position is the fatness index used by Body's setters and the size lists: Waist stands sixth and
// so belongs to fatnessValues[5], with a range of 550 to 1300 mm. Inserting or moving an entry
// would attach names and ranges to the wrong values; the count has to stay equal to
// Body::FatnessCount.
std::vector<BodyFatness> DefaultBodyFatnesses()
{
    return {{QStringLiteral("Head"), 450, 600},        {QStringLiteral("Neck"), 350, 490},
            {QStringLiteral("Upper Chest"), 260, 420}, {QStringLiteral("Upper Back"), 280, 400},
            {QStringLiteral("Chest"), 750, 1200},      {QStringLiteral("Waist"), 550, 1300},
            {QStringLiteral("Hip"), 800, 1500},        {QStringLiteral("Bicep"), 200, 420},
            {QStringLiteral("Elbow"), 180, 320},       {QStringLiteral("Forearm"), 200, 320},
            {QStringLiteral("Wrist"), 130, 200},       {QStringLiteral("Hand"), 250, 350},
            {QStringLiteral("Thigh"), 430, 800},       {QStringLiteral("Knee"), 280, 520},
            {QStringLiteral("Calf"), 280, 520},        {QStringLiteral("Ankle"), 160, 300},
            {QStringLiteral("Foot"), 250, 350}};
}

} // namespace Sartorine
