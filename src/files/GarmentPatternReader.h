// The garment reader's step for one pattern record of a garment file, and
// its refusal of a damaged file. GUI thread only.
#pragma once

#include <QString>

#include <cstdio>
#include <vector>

namespace Sartorine {

class Fabric;
class Pattern;
class SeamLinePairList;
class Transformer;

// A new pattern read from the record at the file position (files before 202
// give it a fresh fabric of its own, named by the library and not listed).
// A damaged record is refused: the new pattern and its fabric are deleted,
// the user is told, and null comes back; nothing of the open document
// changes.
Pattern* ReadGarmentPattern(FILE* file, unsigned version, const QString& garmentPath,
                            std::vector<Fabric*>& fabrics, int fabricBaseIndex, int keepAllFabrics);

// The garment's seam pair list from the record at the file position, into
// the list (and the document store's seam pairs). A damaged record is
// refused as above and the list is left as it was.
bool ReadGarmentSeamPairs(FILE* file, unsigned version, SeamLinePairList& list,
                          Transformer* container, unsigned patternIndexBase, const QString& folder);

// Tells the user the garment file is damaged ("Failed to load - corrupted
// File."); false, for the reader to hand back.
bool RefuseCorruptedGarment();

} // namespace Sartorine
