// ClothController::ReadBinary: the controller block that follows the garment
// body in a garment file, and the repairs older files need once the items
// are taken over. Everything is read before anything outside the controller
// changes, so a damaged block leaves the items and the avatar as they were.
#include "cloth/ClothController.h"

#include "avatar/Avatar.h"
#include "avatar/AvatarLookup.h"
#include "core/RecordStream.h"
#include "pattern/shapes/Shape2D.h"
#include "scene/Transformer3D.h"

namespace Sartorine {

namespace {

// Files up to this version kept the size values in centimetres.
constexpr uint32_t kLastCentimetreVersion = 92;

// The size data part: the flag byte, then the count and the values. False
// on a short part, a count past the bytes left or a value that is not finite.
bool ReadSizeData(FILE* file, uint32_t version, bool& present, std::vector<float>& values)
{
    present = false;
    values.clear();
    uint8_t flag = 0;
    if (std::fread(&flag, 1, 1, file) != 1) return false;
    if (flag == 0) return true;
    uint32_t count = 0;
    if (std::fread(&count, 4, 1, file) != 1 || uint64_t(count) * 4 > StreamBytesLeft(file))
        return false;
    std::vector<float> read(count);
    if (count && std::fread(read.data(), 4, count, file) != count) return false;
    if (!AllFinite(read.data(), read.size())) return false;
    if (version <= kLastCentimetreVersion)
        for (float& v : read) v *= 10.0f;
    present = true;
    values.swap(read);
    return true;
}

} // namespace

bool ClothController::ReadBinary(FILE* file, uint32_t version, ClothItems& items,
                                 const std::vector<Mesh*>& colliderList,
                                 const DeforSartorProperties& properties,
                                 const ClothControllerDisplayState& display, uint8_t fitToAvatar,
                                 uint8_t& sizeDataMissing)
{
    sizeDataMissing = 0;
    InitDefaults();
    if (!file) return false;

    // The file's part first: the solver block, then the size data.
    if (version >= 200) {
        colliders = colliderList;
        DeforSartor::ApplyProperties(properties);
        AllocateVertexBuffers();
    } else if (!ReadStateText(file, int(version), colliderList, properties)) {
        return false;
    }
    bool sizeDataPresent = false;
    std::vector<float> sizeData;
    if (version > 64 && !ReadSizeData(file, version, sizeDataPresent, sizeData)) {
        ResetSimulationData();
        return false;
    }

    if (!renderNode) renderNode = new Transformer3D(QStringLiteral("Render Transformer"));
    // Files before 200 kept the particles in their solver block: the
    // patterns take them before the garment is made from the patterns.
    if (version < 200) CopyParticlePositionsToPatterns(items.patterns);

    if (sizeDataPresent && fitToAvatar) {
        Avatar* avatar = CurrentAvatar();
        if (avatar && avatar->HasValidBodySpaceData())
            avatar->ApplySizeData(sizeData);
        else
            sizeDataMissing = 1;
    }

    // The file keeps 0 in the wing range start of a sewn pair, -1 otherwise.
    for (SeamLinePair* pair : items.seamLinePairs)
        if (pair && pair->firstFoldElement >= 0) pair->sewn = true;
    // Made as the sync makes a garment, with the file's seam sides.
    InitNew(items, colliderList, display, SeamVertexSource::AsHeld);
    for (Pattern* p : patterns)
        if (p) p->UpdateLines3D();

    if (HasSimulationData()) {
        if (version <= 33) AssignInternalLineBendingWings();
        if (version <= 34) ApplyElasticLineRestLengths();
        if (version <= 37) {
            for (SeamLinePair* pair : seamLinePairs)
                if (pair) pair->PushFoldStrength(this);
            for (Pattern* p : patterns)
                if (p)
                    for (Shape2D* inner : p->innerShapes)
                        if (inner) inner->PushFoldStrength(this);
        }
    }
    return true;
}

} // namespace Sartorine
