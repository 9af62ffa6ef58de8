#include "document/LibraryArrangementFiles.h"

#include "avatar/Arrangement.h"
#include "avatar/Pan.h"
#include "core/Failure.h"
#include "core/FileContainer.h"
#include "core/RecordStream.h"
#include "core/STProgressManager.h"
#include "core/SelectionSnapshot.h"
#include "core/SideFileStream.h"
#include "core/Utility.h"
#include "editor/PatternEditor.h"
#include "document/Library.h"
#include "scene/Transformer3D.h"
#include "scene/WindController.h"
#include "undo/UnReChangeArrangement.h"
#include "undo/UnReChangePan.h"

#include <QCoreApplication>

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Sartorine {

namespace {

constexpr int32_t kPanFileVersion = 3;
// The arrangement point file carries the garment file's version.
constexpr int32_t kArrangementFileVersion = 241;
// Above this a side file's version is taken for damage.
constexpr uint32_t kMostPlausibleVersion = 100000;

QString ArrangementTr(const char* text) { return QCoreApplication::translate("Library", text); }

QString CorruptedFileText() { return ArrangementTr("Failed to load - corrupted File."); }

void ShowProgress(const QString& text, int percent)
{
    if (STProgressManager* progress = gLibrary.progress) progress->SetProgressText(text, percent);
}

std::map<QString, Transformer*> AvatarNodeMap()
{
    std::map<QString, Transformer*> nodes;
    // Without an avatar node tree the map stays empty.
    if (Transformer* root = gLibrary.avatar.root) Transformer::BuildNameMap(root, nodes);
    return nodes;
}

enum class HeaderResult { Ok, Corrupted, Newer };

// The text separator of version 2 and later; blanks before it are allowed.
bool SkipSeparator(FILE* f)
{
    int matched = -1;
    return std::fscanf(f, " |^^|%n", &matched) >= 0 && matched >= 0;
}

HeaderResult ReadPanHeader(const SideFileStream& in, uint32_t& version, uint32_t& count)
{
    FILE* f = in.stream;
    if (in.inContainer) {
        RecordReader r(f);
        if (!r.ReadU32(version)) return HeaderResult::Corrupted;
        if (version > static_cast<uint32_t>(kPanFileVersion)) return HeaderResult::Newer;
        return r.ReadU32(count) ? HeaderResult::Ok : HeaderResult::Corrupted;
    }
    int v = 0;
    if (std::fscanf(f, "Satorine Pan File Format %d", &v) != 1) return HeaderResult::Corrupted;
    version = static_cast<uint32_t>(v);
    if (version > static_cast<uint32_t>(kPanFileVersion)) return HeaderResult::Newer;
    // Version 1 separates by newlines, which the number reads skip.
    if (version != 1 && !SkipSeparator(f)) return HeaderResult::Corrupted;
    int c = 0;
    if (std::fscanf(f, "%d", &c) != 1) return HeaderResult::Corrupted;
    count = static_cast<uint32_t>(c);
    if (version != 1 && !SkipSeparator(f)) return HeaderResult::Corrupted;
    return HeaderResult::Ok;
}

// Empties the held list. A held element that an undo record still keeps as
// its other list goes over to the oldest such record, which deletes it with
// itself; undoing that step must find it alive. The oldest: the stack drops
// records from the top, so the newer ones that list the element go first.
// The others are deleted.
template <typename T, typename Record>
void ReleaseHeldList(ElementVector<T*>& held)
{
    PatternEditor* editor = gLibrary.GetPatternEditor();
    for (T* item : held) {
        if (!item) continue;
        Record* keeper = nullptr;
        if (editor)
            for (auto it = editor->undoStack.begin(); it != editor->undoStack.end() && !keeper; ++it) {
                auto* record = dynamic_cast<Record*>(*it);
                if (record && record->previousList.Contains(item)) keeper = record;
            }
        if (keeper)
            keeper->ownedItems.push_back(item);
        else
            delete item;
    }
    held.elements.clear();
}

// Replaces the document's list by the loaded elements: as one undo record
// that owns them, or (without undo, or without a pattern editor to hold the
// record) owned by the held list, whose former elements are deleted.
template <typename T, typename Record>
void ReplaceDocumentList(ElementVector<T*>& current, ElementVector<T*>& held,
                         std::vector<std::unique_ptr<T>>& loaded, bool withUndo)
{
    std::vector<SelectionSnapshot> selection;
    CollectSelectedElements(selection);
    std::vector<T*> items;
    items.reserve(loaded.size());
    for (auto& e : loaded) items.push_back(e.release());

    PatternEditor* editor = withUndo ? gLibrary.GetPatternEditor() : nullptr;
    Record* record = editor ? new Record(editor, current, items, selection, selection) : nullptr;
    current.elements.clear();
    if (!record && !held.empty()) ReleaseHeldList<T, Record>(held);
    current.elements = items;
    if (record) {
        editor->AddUndo(record);
    } else {
        held.elements = items;
        held.ownsElements = true;
    }
}

void ShowLoadFailure(HeaderResult result, const QString& newerText)
{
    ShowMessageBox(result == HeaderResult::Newer ? newerText : CorruptedFileText());
}

} // namespace

int SideFileLoadPercent(uint32_t index, uint32_t count)
{
    if (count == 0) return 5;
    return static_cast<int>(static_cast<float>(index) / static_cast<float>(count) * 95.0f + 5.0f);
}

namespace {

// The side file of a list: the container header, the file version, the
// count of listed elements and each one's binary record. A file that cannot
// be written whole leaves the previous one; a written one becomes the
// document's file.
template <typename T>
bool SaveSideFile(const QString& path, int32_t kind, int32_t version,
                  const ElementVector<T*>& list, STFileInfo& fileInfo)
{
    FileContainer container(path, StorageStream, kind, QStringLiteral("w"));
    if (!container.WriteHeaderToFile()) return false;
    FILE* f = container.file;
    uint32_t count = 0;
    for (const T* item : list)
        if (item) ++count;
    RecordWriter out(f);
    out.WriteI32(version);
    out.WriteU32(count);
    bool ok = out.Ok();
    for (const T* item : list)
        if (ok && item) ok = item->WriteBinary(f);
    ok = ok && container.FinishPayload(f);
    if (!ok) return false;
    fileInfo.SetFilePath(path);
    return true;
}

} // namespace

// ---------------------------------------------------------------- .pan

bool SavePanFile(const QString& path)
{
    return SaveSideFile(path, FileKindPan, kPanFileVersion, gLibrary.pans, gLibrary.panFile);
}

bool LoadPanFile(const QString& path, bool withUndo)
{
    const QString progressText = ArrangementTr("Load Arrangement Bounding Volume");
    const QString newerText =
        ArrangementTr("Failed to load because this file was created in a higher version.");
    ShowProgress(progressText, 5);

    SideFileStream in(path, FileKindPan);
    if (in.status == SideFileStream::Unopenable) return false;
    if (in.status == SideFileStream::Damaged) {
        ShowMessageBox(CorruptedFileText());
        return false;
    }

    uint32_t version = 0;
    uint32_t count = 0;
    HeaderResult header = ReadPanHeader(in, version, count);
    const uint32_t minBytes = version >= 3 ? Pan::kMinBinaryRecordBytes : Pan::kMinTextRecordBytes;
    if (header == HeaderResult::Ok && (version == 0 || !RecordReader(in.stream).CanHold(count, minBytes)))
        header = HeaderResult::Corrupted;
    if (header != HeaderResult::Ok) {
        ShowLoadFailure(header, newerText);
        return false;
    }

    // Everything is read and checked before the document changes.
    const std::map<QString, Transformer*> nodes = AvatarNodeMap();
    std::vector<std::unique_ptr<Pan>> loaded;
    loaded.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        auto pan = std::make_unique<Pan>();
        if (!pan->Read(in.stream, static_cast<int32_t>(version), nodes)) {
            ShowMessageBox(CorruptedFileText());
            return false;
        }
        loaded.push_back(std::move(pan));
        ShowProgress(progressText, SideFileLoadPercent(i, count));
    }

    const bool shown = gLibrary.ArePansShown();
    ReplaceDocumentList<Pan, UnReChangePan>(gLibrary.pans, gLibrary.heldPans, loaded, withUndo);
    gLibrary.SetPansShown(shown);
    gLibrary.panFile.SetFilePath(path);
    return true;
}

// ---------------------------------------------------------------- .arr

bool SaveArrangementFile(const QString& path)
{
    return SaveSideFile(path, FileKindArr, kArrangementFileVersion, gLibrary.arrangements,
                        gLibrary.arrangementFile);
}

bool LoadArrangementFile(const QString& path, bool withUndo)
{
    const QString progressText = ArrangementTr("Load Arrangement Point");
    const QString newerText = ArrangementTr(
        "Failed to load the Arrangement file because this file was created by higher version.");
    ShowProgress(progressText, 5);

    SideFileStream in(path, FileKindArr);
    if (in.status == SideFileStream::Unopenable) return false;
    if (in.status == SideFileStream::Damaged) {
        ShowMessageBox(CorruptedFileText());
        return false;
    }

    RecordReader r(in.stream);
    uint32_t version = 0;
    uint32_t count = 0;
    HeaderResult header = HeaderResult::Ok;
    if (!r.ReadU32(version))
        header = HeaderResult::Corrupted;
    else if (version > static_cast<uint32_t>(kArrangementFileVersion))
        // Newer only with a header that reads as one: four bytes of text or
        // noise make a number far above any version.
        header = version <= kMostPlausibleVersion && r.ReadU32(count) &&
                         r.CanHold(count, Arrangement::MinRecordBytes(kArrangementFileVersion))
                     ? HeaderResult::Newer
                     : HeaderResult::Corrupted;
    else if (!r.ReadU32(count) ||
             !r.CanHold(count, Arrangement::MinRecordBytes(static_cast<int32_t>(version))))
        header = HeaderResult::Corrupted;
    if (header != HeaderResult::Ok) {
        ShowLoadFailure(header, newerText);
        return false;
    }

    std::vector<std::unique_ptr<Arrangement>> loaded;
    loaded.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        auto point = std::make_unique<Arrangement>();
        if (!point->Read(in.stream, static_cast<int32_t>(version))) {
            ShowMessageBox(CorruptedFileText());
            return false;
        }
        loaded.push_back(std::move(point));
        ShowProgress(progressText, SideFileLoadPercent(i, count));
    }

    const bool shown = gLibrary.AreArrangementsShown();
    ReplaceDocumentList<Arrangement, UnReChangeArrangement>(
        gLibrary.arrangements, gLibrary.heldArrangements, loaded, withUndo);
    gLibrary.SetArrangementsShown(shown);
    gLibrary.arrangementFile.SetFilePath(path);
    return true;
}

// ---------------------------------------------------------------- Library

void Library::RegisterPanTransformers()
{
    const std::map<QString, Transformer*> nodes = AvatarNodeMap();
    for (Pan* pan : pans)
        if (pan && pan->jointName0 != pan->jointName1) pan->BindToJoints(false, nodes);
}

void Library::SetPansShown(bool shown)
{
    for (Pan* pan : pans)
        if (pan) pan->shown = shown;
}

bool Library::ArePansShown() const
{
    return !pans.empty() && pans[0] && pans[0]->shown;
}

void Library::SetArrangementsShown(bool shown)
{
    for (Arrangement* point : arrangements)
        if (point) point->shown = shown;
}

bool Library::AreArrangementsShown() const
{
    return !arrangements.empty() && arrangements[0] && arrangements[0]->shown;
}

namespace {

// Erases the first occurrence of each listed element, in one pass.
template <typename T> void EraseListed(std::vector<T*>& from, const std::vector<T*>& listed)
{
    if (listed.empty()) return;
    std::unordered_map<const T*, int> pending;
    for (const T* e : listed) ++pending[e];
    size_t out = 0;
    for (size_t i = 0; i < from.size(); ++i) {
        const auto it = pending.find(from[i]);
        if (it != pending.end() && it->second > 0) {
            --it->second;
            continue;
        }
        from[out++] = from[i];
    }
    from.resize(out);
}

} // namespace

void Library::DeletePansAndArrangements()
{
    // The held lists own what was loaded without an undo step; what an undo
    // step still keeps goes over to it, so undoing it finds it alive.
    pans.elements.clear();
    arrangements.elements.clear();
    ReleaseHeldList<Pan, UnReChangePan>(heldPans);
    ReleaseHeldList<Arrangement, UnReChangeArrangement>(heldArrangements);
}

void Library::RemovePans(const std::vector<Pan*>& list)
{
    EraseListed(pans.elements, list);
    SetPansShown(true);
}

void Library::RemoveArrangements(const std::vector<Arrangement*>& list)
{
    EraseListed(arrangements.elements, list);
    SetArrangementsShown(true);
}

void Library::DrawPansForPicking()
{
    for (Pan* pan : pans)
        if (pan) pan->Draw();
}

void Library::DrawWindForPicking()
{
    if (currentWindController) currentWindController->DrawForPicking(false);
}

void Library::DrawArrangementsForPicking()
{
    for (Arrangement* point : arrangements)
        if (point) point->DrawPoint(arrangementPointRadius);
}

} // namespace Sartorine
