// GarmentBodyRead: the body of a garment file (fabrics, sewing styles,
// patterns, seam-line pairs, sub-layers, pipings, bastings, avatar
// polylines) read beside the open garment, then taken into the editor in
// one step. Until Commit the editor is untouched; a read that is not
// committed takes back what it added to the library. GUI thread only.
#pragma once

#include "editor/PatternEditor.h"

#include <QString>

#include <cstdio>
#include <vector>

namespace Sartorine {

class Fabric;
class SewingStyleProperty;

class GarmentBodyRead {
public:
    GarmentBodyRead(PatternEditor* editor, bool merge);
    ~GarmentBodyRead();
    GarmentBodyRead(const GarmentBodyRead&) = delete;
    GarmentBodyRead& operator=(const GarmentBodyRead&) = delete;

    // The body at the file position, in the order and with the gates of the
    // file's version; path's folder holds the fabric and texture files.
    // False on a short or damaged body.
    bool Read(FILE* file, unsigned version, const QString& path);
    // The read items (what a cloth controller is built from before Commit).
    ClothItems& Items() { return scratch; }
    const std::vector<Pattern*>& AddedPatterns() const { return added; }
    // Replacing: the editor is cleared and holds the read garment, marked
    // synchronised with the garment and its new fabrics and styles as its
    // snapshot, no undo step, sync off. Merging: the items are added as one
    // undo step, selected, marked synchronised, sync on. Files of 202 to
    // 210 then lose the fabrics no pattern uses; 202 to 206 hand the
    // fabrics' pressure to their patterns.
    void Commit();

private:
    void Rollback();
    void CleanUpLegacyFabrics();
    void TakeSnapshot();
    // Only the file's fabrics are visible to the pattern records while a
    // replacing read runs, in the file's order: each record's own, or the
    // listed fabric that stands for it.
    void ShowOnlyFileFabrics(const std::vector<Fabric*>& fileFabrics);
    void RestoreFabricView();

    PatternEditor* editor;
    bool merge;
    bool committed = false;
    unsigned version = 0;
    // The node the read patterns hang under until Commit.
    PatternEditor scratch;
    std::vector<Pattern*> added;
    std::vector<Fabric*> newFabrics;
    // Listed fabrics (not the default) that stand for fabrics of the file.
    std::vector<Fabric*> standIns;
    // A replacing read's first fabric when the read brought it.
    Fabric* fileFirstFabric = nullptr;
    std::vector<SewingStyleProperty*> newStyles;
    // Its first sewing style, the same way.
    SewingStyleProperty* fileFirstStyle = nullptr;
    std::vector<Fabric*> fabricViewSaved;
    bool fabricViewChanged = false;
    bool stylesRead = false;
    std::vector<SewingStyleProperty*> styleListBefore;
    std::vector<SewingStyleProperty*> extraEntriesBefore;
};

} // namespace Sartorine
