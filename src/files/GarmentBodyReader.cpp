#include "files/GarmentBodyReader.h"

#include "core/RecordStream.h"
#include "core/frame/MainFrameBase.h"
#include "core/StoreHooks.h"
#include "core/Utility.h"
#include "editor/GarmentStore.h"
#include "files/GarmentFileSession.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/seams/ParametricBasePolyline.h"
#include "sewing/Basting.h"
#include "sewing/Piping.h"
#include "core/ElementPointerLibrary.h"
#include "sewing/SewingStyleProperty.h"
#include "sewing/StitchShape2D.h"

#include <QFile>

#include <algorithm>
#include <memory>

namespace Sartorine {

namespace {

constexpr unsigned kFirstFabricSectionVersion = 202;
constexpr unsigned kFirstStyleSectionVersion = 228;
constexpr unsigned kFirstSubLayerVersion = 94;
constexpr unsigned kFirstPipingVersion = 235;
constexpr unsigned kFirstBastingVersion = 237;
constexpr unsigned kFirstPolylineVersion = 240;
constexpr unsigned kLastLegacyFabricVersion = 210;
constexpr unsigned kLastLegacyPressureVersion = 206;
// The least any counted record of the body takes.
constexpr uint64_t kRecordMinimum = 4;

bool ReadCount(FILE* f, uint32_t& count)
{
    RecordReader in(f);
    int32_t n = -1;
    if (!in.ReadI32(n) || n < 0 || !in.CanHold(uint64_t(n), kRecordMinimum)) return false;
    count = uint32_t(n);
    return true;
}

// One reference on each item, or that reference given back.
template <typename T> void HoldEach(const std::vector<T*>& items, bool hold)
{
    for (T* item : items) {
        if (!item) continue;
        if (hold)
            ++item->referenceCount;
        else
            item->MinusRefer();
    }
}

// Takes the item out of the list without deleting it, owning list or not.
template <typename List, typename T> void EraseAll(List& list, T* item)
{
    auto& v = list.elements;
    v.erase(std::remove(v.begin(), v.end(), item), v.end());
}

} // namespace

GarmentBodyRead::GarmentBodyRead(PatternEditor* editor_, bool merge_) : editor(editor_), merge(merge_)
{
    // Made with the default sewing style, the holding area's own lines would
    // count as its users and keep an edited default of the file out.
    scratch.ReleaseWorkLines();
}

GarmentBodyRead::~GarmentBodyRead()
{
    if (!committed) Rollback();
}

void GarmentBodyRead::ShowOnlyFileFabrics(const std::vector<Fabric*>& fileFabrics)
{
    FabricLibrary& lib = FileSession()->FabricLibraryList();
    fabricViewSaved = lib.elements;
    lib.elements = fileFabrics;
    fabricViewChanged = true;
}

void GarmentBodyRead::RestoreFabricView()
{
    if (!fabricViewChanged) return;
    FileSession()->FabricLibraryList().elements = fabricViewSaved;
    fabricViewChanged = false;
}

bool GarmentBodyRead::Read(FILE* f, unsigned version_, const QString& path)
{
    GarmentFileSession* session = FileSession();
    if (!f || !editor || !session) return false;
    version = version_;
    QString folder;
    GetDirectoryWithSlash(path, folder);
    int fabricBase = 0;
    std::vector<Fabric*> fileFabrics;
    if (version >= kFirstFabricSectionVersion &&
        !session->ReadFabrics(f, folder, version, newFabrics, fabricBase, merge, fileFabrics))
        return false;
    if (version >= kFirstStyleSectionVersion) {
        styleListBefore = session->ShownSewingStyles();
        extraEntriesBefore = session->SewingStyleEntries();
        stylesRead = true;
        if (!session->ReadSewingStyles(f, folder, version, newStyles, merge)) return false;
        const std::vector<SewingStyleProperty*>& entries = session->SewingStyleEntries();
        if (!merge && !entries.empty() &&
            std::find(newStyles.begin(), newStyles.end(), entries[0]) != newStyles.end())
            fileFirstStyle = entries[0];
    }

    // A replacing read counts the file's fabrics as the file lists them,
    // each the fabric that stands for it or the one it brought.
    if (!merge && version >= kFirstFabricSectionVersion) {
        const Fabric* basic = session->FabricLibraryList().empty() ? nullptr : session->FabricLibraryList()[0];
        for (Fabric* f : fileFabrics)
            if (f != basic && std::find(newFabrics.begin(), newFabrics.end(), f) == newFabrics.end() &&
                std::find(standIns.begin(), standIns.end(), f) == standIns.end())
                standIns.push_back(f);
        if (!fileFabrics.empty() &&
            std::find(newFabrics.begin(), newFabrics.end(), fileFabrics[0]) != newFabrics.end())
            fileFirstFabric = fileFabrics[0];
        ShowOnlyFileFabrics(fileFabrics);
        fabricBase = 0;
    }
    std::vector<Fabric*> oldFileFabrics;
    const QByteArray encoded = QFile::encodeName(path);
    const bool patternsRead = scratch.patterns.Read(f, version, &scratch, encoded.constData(), 0, 0,
                                                    merge, oldFileFabrics, fabricBase);
    RestoreFabricView();
    // Files before 202 bring a fabric per piece, listed by the read.
    newFabrics.insert(newFabrics.end(), oldFileFabrics.begin(), oldFileFabrics.end());
    if (!patternsRead) return false;
    added.assign(scratch.patterns.begin(), scratch.patterns.end());

    if (!scratch.seamLinePairs.Read(f, version, &scratch, 0, folder)) return false;

    uint32_t count = 0;
    if (version >= kFirstSubLayerVersion) {
        if (!ReadCount(f, count)) return false;
        for (uint32_t i = 0; i < count; ++i) {
            SubLayer layer;
            if (!layer.Read(f, scratch.patterns, 0)) return false;
            scratch.subLayers.push_back(layer);
        }
    }
    if (version >= kFirstPipingVersion) {
        if (!ReadCount(f, count)) return false;
        for (uint32_t i = 0; i < count; ++i) {
            auto piping = std::make_unique<Piping>();
            if (!piping->Read(f, version, scratch.patterns, scratch.seamLinePairs, &scratch, 0, 0))
                return false;
            scratch.pipings.push_back(piping.release());
        }
    }
    if (version >= kFirstBastingVersion) {
        if (!ReadCount(f, count)) return false;
        for (uint32_t i = 0; i < count; ++i) {
            std::unique_ptr<Basting> basting = Basting::ReadWithKind(f, version, scratch.patterns, 0);
            if (!basting) return false;
            scratch.bastings.push_back(basting.release());
        }
    }
    if (version >= kFirstPolylineVersion) {
        if (!ReadCount(f, count)) return false;
        for (uint32_t i = 0; i < count; ++i) {
            auto line = std::make_unique<ParametricBasePolyline>(f, version, scratch.patterns, 0);
            if (!line->IsComplete()) return false;
            scratch.basePolylines.push_back(line.release());
        }
    }
    return true;
}

void GarmentBodyRead::Rollback()
{
    RestoreFabricView();
    GarmentFileSession* session = FileSession();
    // Out of the lists first, so no clean-up the deletions below run can
    // take them before they are deleted here.
    if (session)
        for (Fabric* f : newFabrics) {
            EraseAll(session->FabricLibraryList(), f);
            EraseAll(session->ShownFabrics(), f);
        }
    for (Piping* p : scratch.pipings) delete p;
    for (Basting* b : scratch.bastings) delete b;
    for (ParametricBasePolyline* p : scratch.basePolylines) delete p;
    scratch.pipings.clear();
    scratch.bastings.clear();
    scratch.basePolylines.clear();
    scratch.subLayers.clear();
    // The pairs joined the store when they were read; nobody else holds them.
    for (SeamLinePair* pair : scratch.seamLinePairs) {
        if (!pair) continue;
        if (session) EraseAll(session->StoreSeamLinePairs(), pair);
        if (pair->referenceCount > 0) pair->MinusRefer();
        delete pair;
    }
    scratch.seamLinePairs.Clear(false);
    for (Pattern* p : scratch.patterns) {
        if (!p) continue;
        p->DetachFromParent();
        if (p->referenceCount > 0) p->MinusRefer();
        delete p;
    }
    scratch.patterns.Clear(false);
    scratch.children.Clear(false);
    for (Fabric* f : newFabrics) DeleteUnlistedFabric(f);
    newFabrics.clear();
    if (stylesRead && session) {
        session->ShownSewingStyles() = styleListBefore;
        session->SewingStyleEntries() = extraEntriesBefore;
        for (SewingStyleProperty* s : newStyles) {
            if (auto* backing = session->SewingStyleBacking()) EraseAll(*backing, s);
            delete s;
        }
        newStyles.clear();
        if (MainFrameBase* frame = MainFrame()) frame->RebuildSewingStyleList();
    }
}

void GarmentBodyRead::CleanUpLegacyFabrics()
{
    GarmentFileSession* session = FileSession();
    FabricLibrary& library = session->FabricLibraryList();
    library.MarkFabricsInUse();
    // Files of these versions listed every fabric they had ever met, and the
    // source of each fabric a record copied. Only the unlisted flag is set
    // here: a fabric still referenced (by an undo step) stays alive until
    // the store's purge finds it unreferenced.
    std::vector<Fabric*> unused;
    for (Fabric* f : library)
        if (f && !f->inUse && !f->basicFlag) unused.push_back(f);
    for (Fabric* f : newFabrics)
        if (f && !f->inUse && !f->basicFlag && std::find(unused.begin(), unused.end(), f) == unused.end())
            unused.push_back(f);
    for (Fabric* f : unused) {
        f->DeselectAndClearFlagA();
        EraseAll(session->ShownFabrics(), f);
        newFabrics.erase(std::remove(newFabrics.begin(), newFabrics.end(), f), newFabrics.end());
    }
    if (GarmentStore* store = DocumentStore()) store->DeleteUnreferencedFabrics();
    if (version > kLastLegacyPressureVersion) return;
    // Merged, only the file's own fabrics speak: the open garment's keep
    // their patterns' pressure.
    if (merge) {
        for (Fabric* f : newFabrics)
            if (f) f->PushLegacyPressure();
    } else {
        for (Fabric* f : library)
            if (f) f->PushLegacyPressure();
    }
}

void GarmentBodyRead::TakeSnapshot()
{
    // The snapshot's lists count a reference on each fabric and style, given
    // back when the editor is emptied.
    for (const std::vector<Fabric*>* list : {&newFabrics, &standIns})
        for (Fabric* f : *list) {
            if (!f) continue;
            ++f->referenceCount;
            editor->garmentFabrics.push_back(f);
        }
    for (SewingStyleProperty* s : newStyles) {
        if (!s) continue;
        ++s->referenceCount;
        editor->garmentSewingStyles.push_back(s);
    }
    editor->spareGarment.subLayers = editor->subLayers;
    editor->spareGarment.pipings = editor->pipings;
    editor->spareGarment.bastings = editor->bastings;
    editor->spareGarment.basePolylines = editor->basePolylines;
}

void GarmentBodyRead::Commit()
{
    committed = true;
    for (Pattern* p : scratch.patterns)
        if (p) p->DetachFromParent();
    scratch.children.Clear(false);

    if (merge) {
        // The pairs join the store again with the step that adds them.
        for (SeamLinePair* pair : scratch.seamLinePairs) {
            SeamLinePairList& store = FileSession()->StoreSeamLinePairs();
            const auto at = std::find(store.elements.begin(), store.elements.end(), pair);
            if (at != store.elements.end()) store.elements.erase(at);
        }
        // The step is recorded without a sync of its own.
        editor->syncFlag = false;
        editor->ChangePatternsWithUndo(scratch, FabricLibrary(), SewingStylePropertyLibrary(), {});
    } else {
        // What the read brought is no one's until the snapshot takes it: held
        // here, the clear of the garment it replaces keeps even a fabric or
        // style no read pattern uses.
        HoldEach(newFabrics, true);
        HoldEach(standIns, true);
        HoldEach(newStyles, true);
        editor->ClearAll();
        HoldEach(newFabrics, false);
        HoldEach(standIns, false);
        HoldEach(newStyles, false);
        // Its default edited, the file would otherwise be listed beside the
        // unused default under the same name, a row that cannot be deleted.
        if (fileFirstFabric) FileSession()->TakeAsDefaultFabric(fileFirstFabric);
        if (fileFirstStyle) FileSession()->TakeAsDefaultSewingStyle(fileFirstStyle);
        // The editor's own lists count nothing (emptying them releases
        // nothing): the reference each read item gets is its spare garment's,
        // released when the editor is emptied for the next garment or goes.
        // Counted on the editor's list, the items outlived every garment and
        // the store's clear-out at the end found them still referenced.
        for (Pattern* p : scratch.patterns) {
            if (!p) continue;
            editor->patterns.AddPattern(p, editor);
            editor->spareGarment.patterns.push_back(p);
            if (GarmentStore* store = DocumentStore()) store->RegisterPattern(p);
        }
        for (SeamLinePair* pair : scratch.seamLinePairs) {
            editor->seamLinePairs.push_back(pair);
            editor->spareGarment.seamLinePairs.push_back(pair);
            ++pair->referenceCount;
        }
        editor->subLayers = scratch.subLayers;
        editor->pipings = scratch.pipings;
        editor->bastings = scratch.bastings;
        editor->basePolylines = scratch.basePolylines;
    }
    if (version >= kFirstFabricSectionVersion && version <= kLastLegacyFabricVersion)
        CleanUpLegacyFabrics();
    if (merge) {
        editor->MarkSynchronised();
        editor->syncFlag = true;
    } else {
        TakeSnapshot();
        editor->MarkSynchronised();
        editor->savedUndoIndex = editor->currentUndoIndex;
        editor->syncFlag = false;
    }
    // The scratch list's own references go; the editor's stay.
    scratch.Reset(true);

    editor->seamCounter = uint32_t(editor->seamLinePairs.size());
    editor->patterns.UpdateIndices();
    for (Pattern* p : editor->patterns) {
        if (!p) continue;
        std::vector<StitchShape2D*> stitches;
        editor->CollectSeamStitchShapes(p, stitches);
        p->MapSeamStitchesToMesh(stitches);
    }
    for (Pattern* p : editor->patterns)
        if (p) p->MapDecorationsToMesh();
    if (MainFrameBase* frame = MainFrame()) frame->RefreshElementList();
}

} // namespace Sartorine
