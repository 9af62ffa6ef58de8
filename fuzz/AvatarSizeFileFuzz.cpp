// The avatar size file's payload read onto an avatar with a main skin
// controller and a sizing model of its own: a refused payload leaves the
// sizing model as it was, an accepted one holds finite values.
#include "FuzzSupport.h"

#include "avatar/Avatar.h"
#include "avatar/SkinController.h"
#include "core/FileContainer.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {

// Reads input bytes as a size payload onto the shared gLibrary.avatar and compares its sizing
// model before and after a refused read. SetUpSizing rebuilds the model for each input, since an
// accepted read would otherwise leave its values to the next one. SizingState turns the model into
// one string, so a single comparison serves for the check. The skin controller is attached for a
// run and detached at its end, and kJoints keeps its joint count equal to that of the bodies.
constexpr uint32_t kJoints = 3;

// Values follow from base, so bodies can be told apart: 1700 gives lengths of 1700, fatnesses of
// 850 and one vertex at x = 1700.
Body MakeBody(float base)
{
    Body b;
    for (uint32_t j = 0; j < kJoints; ++j) b.joints.push_back({"j" + QString::number(j), Matrix4()});
    b.lengthValues.assign(Body::LengthCount, base);
    b.fatnessValues.assign(Body::FatnessCount, base / 2.0f);
    b.vertexPositions = {{base, 0, 0}};
    return b;
}

// The avatar's sizing model as the size file writes it.
std::string SizingState(const Avatar& a)
{
    std::string out = Written([&](FILE* f) { return a.currentBody.Write(f); });
    for (const BodyLength& l : a.bodyLengths) out += Written([&](FILE* f) { return l.Write(f); });
    // Fatness entries are compared by name and minimum, the latter as text with six decimals.
    for (const BodyFatness& f : a.bodyFatnesses) out += f.name.toStdString() + std::to_string(f.fatnessMin);
    for (const auto& row : a.bodyMatrix)
        for (const Body& b : row) out += Written([&](FILE* f) { return b.Write(f); });
    for (const BodySegment& s : a.bodySegments) out += Written([&](FILE* f) { return s.Write(f); });
    return out;
}

SkinController& Skin()
{
    // Made once and kept for the whole run, so the pointer stays valid from one input to the next.
    static SkinController* skin = [] {
        auto* s = new SkinController;
        s->jointCount = kJoints;
        return s;
    }();
    return *skin;
}

void SetUpSizing()
{
    Avatar& a = gLibrary.avatar;
    a.mainSkinController = &Skin();
    a.currentBody = MakeBody(1700.0f);
    // Two equal rows of two bodies, 1600 and 1800, on either side of the current body's 1700.
    a.bodyMatrix.assign(2, {MakeBody(1600.0f), MakeBody(1800.0f)});
    a.bodySegments.clear();
    a.bodyLengths = DefaultBodyLengths();
    a.bodyFatnesses = DefaultBodyFatnesses();
}

} // namespace

void VstFuzz::WriteSeeds()
{
    SetUpSizing();
    BodySegment segment;
    segment.name = "thigh";
    // Index 0 is the one vertex MakeBody creates, and joints 1 and 2 lie below kJoints.
    segment.vertexIndices = {0};
    segment.vertexWeights = {1.0f};
    segment.jointIndex0 = 1;
    segment.jointIndex1 = 2;
    gLibrary.avatar.bodySegments = {segment};
    const QString path = Folder() + "/seed.avs";
    if (gLibrary.avatar.SaveAvatarSizeFile(path)) {
        // The fuzz target reads the bare payload, so the seed is taken out of the container rather
        // than kept as the whole file.
        FileContainer container(path, StorageStream, FileKindAvs, QStringLiteral("r"));
        FILE* f = nullptr;
        std::string payload;
        if (container.GetPayloadFile(&f)) {
            char buf[4096];
            for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) payload.append(buf, n);
        }
        Seed("payload-1", payload);
        if (!payload.empty()) {
            // The same payload with its first byte set to 0; the test for an empty payload keeps
            // this write in range.
            payload[0] = 0;
            Seed("payload-0", payload);
        }
    }
    gLibrary.avatar.mainSkinController = nullptr;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetUpSizing();
    Avatar& a = gLibrary.avatar;
    // Must be taken after the setup and before the read, or there is nothing to hold a refusal
    // against.
    const std::string before = SizingState(a);
    {
        InputStream in(data, size);
        if (!a.ReadAvatarSizeFile(in.get(), true)) {
            Require(SizingState(a) == before, "a refused size file changed the sizing model");
        } else {
            RequireFinite(a.currentBody.lengthValues, "length values");
            for (const auto& row : a.bodyMatrix)
                for (const Body& b : row) {
                    RequireFinite(b.fatnessValues, "fatness values");
                    RequireFinite(b.vertexPositions, "vertex positions");
                }
        }
    }
    a.mainSkinController = nullptr;
    EndInput();
    return 0;
}
