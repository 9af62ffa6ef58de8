// The measure file: the avatar's measures in the container of the measure
// kind, or after the "version:N|^^|" text line of the older plain form. A
// file is read whole and checked against the avatar's skin before the list
// is touched; then the measures are fitted to the skin.
#include "avatar/Avatar.h"
#include "avatar/MeasureKinds.h"
#include "avatar/SkinController.h"
#include "core/Failure.h"
#include "core/FileContainer.h"
#include "core/RecordStream.h"
#include "core/SideFileStream.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "undo/UnReChangeMeasure.h"

#include <QCoreApplication>

#include <memory>

namespace Sartorine {

namespace {

constexpr int32_t kMeasureFileVersion = 3;
// The fewest bytes a record takes: its kind and a name's count.
constexpr uint64_t kMinMeasureRecordBytes = 8;

QString MeasureFileTr(const char* text) { return QCoreApplication::translate("Avatar", text); }

std::unique_ptr<Measure> NewMeasureOfKind(int32_t kind)
{
    if (kind == kTapeMeasureKind) return std::make_unique<TapeMeasure>();
    if (kind == kCircumMeasureKind) return std::make_unique<CircumMeasure>();
    if (kind == kHeightMeasureKind) return std::make_unique<HeightMeasure>();
    return nullptr;
}

enum class Outcome { Ok, Silent, Corrupted, Newer };

Outcome ReadMeasures(FILE* f, bool inContainer, const Mesh* skin, uint32_t& version,
                     std::vector<std::unique_ptr<Measure>>& out)
{
    RecordReader r(f);
    if (inContainer) {
        if (!r.ReadU32(version)) return Outcome::Corrupted;
    } else {
        int v = 0, matched = -1;
        if (std::fscanf(f, "version:%d|^^|%n", &v, &matched) < 1 || matched < 0)
            return Outcome::Corrupted;
        version = uint32_t(v);
    }
    if (version > uint32_t(kMeasureFileVersion)) return Outcome::Newer;
    uint32_t count = 0;
    if (!r.ReadCount(count, kMinMeasureRecordBytes)) return Outcome::Corrupted;
    for (uint32_t i = 0; i < count; ++i) {
        int32_t kind = 0;
        if (!r.ReadI32(kind)) return Outcome::Corrupted;
        // Another kind's record cannot be read as one of these: its length
        // is unknown, so the rest of the file would be misread.
        std::unique_ptr<Measure> m = NewMeasureOfKind(kind);
        if (!m || !m->Read(f, int(version))) return Outcome::Corrupted;
        // Placed on another skin: its points would index past this one.
        if (skin && !m->FitsMesh(skin)) return Outcome::Corrupted;
        out.push_back(std::move(m));
    }
    return Outcome::Ok;
}

} // namespace

const Mesh* Avatar::MeasureMesh() const
{
    return mainSkinController ? static_cast<const Mesh*>(mainSkinController) : nullptr;
}

bool Avatar::SaveMeasureFile(const QString& path)
{
    FileContainer container(path, StorageStream, FileKindMea, QStringLiteral("w"));
    if (!container.WriteHeaderToFile()) return false;
    FILE* f = container.file;
    RecordWriter w(f);
    w.WriteI32(kMeasureFileVersion);
    int32_t count = 0;
    for (const Measure* m : measures)
        if (m) ++count;
    w.WriteI32(count);
    bool ok = w.Ok();
    for (const Measure* m : measures)
        if (ok && m) ok = m->Write(f);
    ok = container.FinishPayload(f) && ok;
    if (!ok) return false;
    gLibrary.measureFile.SetFilePath(path);
    return true;
}

bool Avatar::LoadMeasureFile(const QString& path, bool recordUndo)
{
    const QString corrupted = MeasureFileTr("Failed to load - corrupted File.");
    SideFileStream in(path, FileKindMea);
    if (in.status == SideFileStream::Unopenable) return false;
    if (in.status == SideFileStream::Damaged) {
        ShowMessageBox(corrupted);
        return false;
    }
    uint32_t version = 0;
    std::vector<std::unique_ptr<Measure>> read;
    switch (ReadMeasures(in.stream, in.inContainer, MeasureMesh(), version, read)) {
    case Outcome::Ok: break;
    case Outcome::Newer:
        ShowMessageBox(
            MeasureFileTr("Failed to load because this file was created in a higher version."));
        return false;
    case Outcome::Silent: return false;
    case Outcome::Corrupted: ShowMessageBox(corrupted); return false;
    }

    std::vector<SelectionSnapshot> before, after;
    CollectSelectedElements(before);
    const ElementVector<Measure*> previous = measures;
    std::vector<Measure*> loaded;
    loaded.reserve(read.size());
    for (auto& m : read) loaded.push_back(m.release());
    measures.elements = loaded;
    CollectSelectedElements(after);
    PatternEditor* editor = recordUndo ? gLibrary.GetPatternEditor() : nullptr;
    if (editor) {
        editor->AddUndo(new UnReChangeMeasure(editor, previous, loaded, std::move(before),
                                              std::move(after)));
    } else {
        loadedMeasures.ownsElements = true;
        for (Measure* m : loaded) loadedMeasures.push_back(m);
    }
    // Files before version 2 hold no paths: every version is rebuilt from
    // its surface points.
    if (mainSkinController) RemeasureAll();
    gLibrary.measureFile.SetFilePath(path);
    return true;
}

void Avatar::RecomputeMeasures()
{
    const Mesh* mesh = MeasureMesh();
    if (!mesh) return;
    for (Measure* m : measures) {
        if (!m) continue;
        if (m->Kind() == kHeightMeasureKind) {
            m->segments[Measure::Basic].clear();
            m->segments[Measure::Surface].clear();
            m->Remeasure(mesh);
        } else {
            m->UpdatePointPositions(mesh);
            m->FollowMesh(mesh);
        }
    }
}

void Avatar::RemeasureAll()
{
    const Mesh* mesh = MeasureMesh();
    if (!mesh) return;
    for (Measure* m : measures) {
        if (!m) continue;
        m->segments[Measure::Basic].clear();
        m->segments[Measure::Surface].clear();
        m->Remeasure(mesh);
    }
}

} // namespace Sartorine
