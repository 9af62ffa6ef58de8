// The avatar size file (".avs"): the avatar's whole sizing model in the
// common container, kind AVS, or as a plain payload. Defined beside the
// document store, whose remembered size-file path it keeps.
#include "avatar/Avatar.h"
#include "avatar/SkinController.h"
#include "core/Failure.h"
#include "core/FileContainer.h"
#include "core/RecordStream.h"
#include "core/SideFileStream.h"
#include "core/Utility.h"
#include "document/Library.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace Sartorine {

namespace {

QString SizeFileTr(const char* text) { return QCoreApplication::translate("AvatarSizeFile", text); }

constexpr int32_t kAvatarSizeFileVersion = 1;
constexpr int kWaistFatness = 5;
// A body record's name, joint, length, fatness and vertex counts.
constexpr uint64_t kMinBodyBytes = 20;

QString InvalidPathText()
{
    return SizeFileTr("Failed to load the Avatar Size file. Invalid file path.");
}

bool WriteFatness(FILE* f, const BodyFatness& fatness)
{
    RecordWriter out(f);
    const bool named = WriteStringToFile(f, fatness.name);
    out.WriteFloat(fatness.fatnessMin);
    out.WriteFloat(fatness.fatnessMax);
    return named && out.Ok();
}

bool ReadFatness(FILE* f, BodyFatness& fatness)
{
    RecordReader in(f);
    return ReadStringFromFile(f, fatness.name) && in.ReadFloat(fatness.fatnessMin) &&
           in.ReadFloat(fatness.fatnessMax);
}

// The sizing model as read, before it replaces the avatar's.
struct SizingModel {
    Body current;
    std::vector<BodyLength> lengths;
    std::vector<BodyFatness> fatnesses;
    std::vector<std::vector<Body>> matrix;
    std::vector<BodySegment> segments;
};

bool ReadSizingModel(FILE* f, uint32_t jointCount, SizingModel& m)
{
    RecordReader in(f);
    QString skinName;
    float height = 0.0f, waist = 0.0f;
    if (!ReadStringFromFile(f, skinName) || !in.ReadFloatBits(height) || !in.ReadFloatBits(waist))
        return false;
    if (!m.current.Read(f)) return false;
    uint32_t n = 0;
    if (!in.ReadCount(n, 4)) return false;
    m.lengths.resize(n);
    for (BodyLength& length : m.lengths)
        if (!length.Read(f, jointCount)) return false;
    if (!in.ReadCount(n, 12)) return false;
    m.fatnesses.resize(n);
    for (BodyFatness& fatness : m.fatnesses)
        if (!ReadFatness(f, fatness)) return false;
    uint32_t rows = 0, columns = 0;
    if (!in.ReadCount(rows, 4) || !in.ReadCount(columns, 4) ||
        !in.CanHold(uint64_t(rows) * columns, kMinBodyBytes))
        return false;
    m.matrix.assign(rows, std::vector<Body>(columns));
    for (std::vector<Body>& row : m.matrix)
        for (Body& body : row)
            if (!body.Read(f)) return false;
    if (!in.ReadCount(n, 4)) return false;
    m.segments.resize(n);
    for (BodySegment& segment : m.segments)
        if (!segment.Read(f)) return false;
    return true;
}

// The first joint a body of the file names otherwise than the avatar's skin
// does, where both are named: its name in the file and the avatar's. The
// current body counts when it is used as it is (the skin's joint count).
bool FindForeignJoint(const SizingModel& m, const SkinController& skin, QString& file, QString& own)
{
    const auto differs = [&](const Body& body) {
        for (size_t j = 0; j < body.joints.size(); ++j) {
            const QString& theirs = body.joints[j].name;
            const QString ours = skin.JointName(j);
            if (theirs.isEmpty() || ours.isEmpty() || theirs == ours) continue;
            file = theirs;
            own = ours;
            return true;
        }
        return false;
    };
    if (m.current.joints.size() == skin.jointCount && differs(m.current)) return true;
    for (const std::vector<Body>& row : m.matrix)
        for (const Body& body : row)
            if (differs(body)) return true;
    return false;
}

// Files of version 0 stored the first two bodies with the old neck and head.
void CorrectVersion0(SizingModel& m)
{
    if (m.matrix.size() < 2 || m.matrix[0].size() < 2 || m.matrix[1].empty()) return;
    const std::vector<float>& second = m.matrix[1][0].lengthValues;
    if (second.size() <= size_t(Body::HeadLength) || second[Body::HeadLength] != 178.0f) return;
    auto set = [](Body& body, int index, float value) {
        if (body.lengthValues.size() <= size_t(index)) body.lengthValues.resize(size_t(index) + 1);
        body.lengthValues[size_t(index)] = value;
    };
    for (int k = 0; k < 2; ++k) {
        set(m.matrix[0][size_t(k)], Body::ToNeck, 1309.0f);
        set(m.matrix[0][size_t(k)], Body::NeckLength, 67.0f);
        set(m.matrix[0][size_t(k)], Body::HeadLength, 178.0f);
    }
    set(m.current, Body::HeadLength, 178.0f);
}

} // namespace

bool Avatar::SaveAvatarSizeFile(const QString& path)
{
    if (bodyMatrix.empty() || bodyMatrix[0].empty()) {
        ShowMessageBox(SizeFileTr("Failed to save the Avatar Size file. No Body Space Data."));
        return false;
    }
    if (!mainSkinController) {
        ShowMessageBox(SizeFileTr(
            "Failed to save the Avatar Size file. Main Skin Controller are not specified."));
        return false;
    }
    // Written beside the path and put in its place only when complete.
    FileContainer container(path, StorageStream, FileKindAvs, QStringLiteral("w"));
    if (!container.WriteHeaderToFile()) return false;
    FILE* f = container.file;
    RecordWriter out(f);
    out.WriteI32(kAvatarSizeFileVersion);
    bool ok = WriteStringToFile(f, mainSkinController->name);
    out.WriteFloat(currentBody.GetTotalHeight());
    // A current body without its values (none loaded yet) has no waist.
    const std::vector<float>& fatness = currentBody.fatnessValues;
    out.WriteFloat(size_t(kWaistFatness) < fatness.size() ? fatness[kWaistFatness] : 0.0f);
    ok = ok && currentBody.Write(f);
    out.WriteI32(int32_t(bodyLengths.size()));
    for (const BodyLength& length : bodyLengths) ok = ok && length.Write(f);
    out.WriteI32(int32_t(bodyFatnesses.size()));
    for (const BodyFatness& fatness : bodyFatnesses) ok = ok && WriteFatness(f, fatness);
    const size_t columns = bodyMatrix[0].size();
    out.WriteI32(int32_t(bodyMatrix.size()));
    out.WriteI32(int32_t(columns));
    for (const std::vector<Body>& row : bodyMatrix)
        for (size_t c = 0; c < columns; ++c)
            ok = ok && (c < row.size() ? row[c] : Body()).Write(f);
    out.WriteI32(int32_t(bodySegments.size()));
    for (const BodySegment& segment : bodySegments) ok = ok && segment.Write(f);
    ok = ok && out.Ok() && container.FinishPayload(f);
    if (ok) gLibrary.avatarSizeFile.SetFilePath(path);
    return ok;
}

bool Avatar::LoadAvatarSizeFile(const QString& path, bool applySizing)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        ShowMessageBox(InvalidPathText());
        return false;
    }
    if (info.size() == 0) return false;
    SideFileStream in(path, FileKindAvs);
    if (in.status != SideFileStream::Opened) {
        ShowMessageBox(InvalidPathText());
        return false;
    }
    const bool read = ReadAvatarSizeFile(in.stream, applySizing);
    if (read) gLibrary.avatarSizeFile.SetFilePath(path);
    return read;
}

bool Avatar::ReadAvatarSizeFile(FILE* file, bool applySizing)
{
    RecordReader in(file);
    uint32_t version = 0;
    const QString invalid = SizeFileTr("Invalid Avatar size data.");
    if (!in.ReadU32(version)) {
        ShowMessageBox(invalid);
        return false;
    }
    if (version > 1) {
        ShowMessageBox(
            SizeFileTr("Failed to load the Avatar Size file because this file was created by "
                       "higher version."));
        return false;
    }
    // Without a model there is no joint count to read the entries against.
    SizingModel m;
    if (!mainSkinController || !ReadSizingModel(file, mainSkinController->jointCount, m)) {
        ShowMessageBox(invalid);
        return false;
    }
    if (version == 0) CorrectVersion0(m);
    if (!IsValidBodySpace(m.matrix, mainSkinController)) {
        ShowMessageBox(invalid);
        return false;
    }
    // The count alone lets another skeleton's bodies through: their joints'
    // matrices would be blended onto this avatar's joints of the same place.
    QString fileJoint, ownJoint;
    if (FindForeignJoint(m, *mainSkinController, fileJoint, ownJoint)) {
        ShowMessageBox(SizeFileTr("The size file does not fit this avatar: it was saved on another "
                                  "skeleton (%1, where the avatar has %2). The avatar keeps its size.")
                           .arg(fileJoint, ownJoint));
        return false;
    }
    currentBody.name = m.current.name;
    currentBody.joints = std::move(m.current.joints);
    currentBody.lengthValues = std::move(m.current.lengthValues);
    currentBody.fatnessValues = std::move(m.current.fatnessValues);
    currentBody.vertexPositions = std::move(m.current.vertexPositions);
    bodyLengths = std::move(m.lengths);
    bodyFatnesses = std::move(m.fatnesses);
    bodyMatrix = std::move(m.matrix);
    bodySegments = std::move(m.segments);
    if (applySizing) ApplyBodySizing();
    return true;
}

} // namespace Sartorine
