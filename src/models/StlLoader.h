// StlLoader: an ASCII STL file read into one welded triangle mesh (distinct
// positions in the order of first appearance, one facet group) and the facet
// normals as written. Binary files (told by their size, whatever their
// header says) are refused with a message, and so are files that are no STL
// or hold no facet. The read happens in the constructor, or once ahead of
// the import options (`ReadFile`) and the options applied after; lengths in
// millimetres after scale. Owned by whoever loads it; GUI thread.
#pragma once

#include "core/Vector3.h"
#include "models/StlMesh.h"

#include <QString>

#include <vector>

namespace Sartorine {

// An STL file's content as written, in its own units and axes: the
// positions welded on their exact values, the one facet group and the facet
// normals. Read once for the size the import options tell, then taken by
// the load.
struct StlFileContent {
    QString path;
    StlMesh mesh;
    std::vector<Vector3> normals;
    bool success = false;
    // Set when the file was refused with a message that says why.
    bool refused = false;

    // The largest extent of the positions' box; 0 when there are none.
    double Extent() const;
};

class StlLoader {
public:
    // The axis and flip options are the OBJ reader's; with guessUnit (the
    // import's Auto Scale) the scale is not applied and the unit is guessed
    // from the model's largest extent as the OBJ reader guesses it.
    StlLoader(const QString& path, float scale, bool guessUnit, int xSource, int ySource,
              int zSource, bool negateX, bool negateY, bool negateZ);
    // The options applied to a file read ahead; the content is taken.
    StlLoader(StlFileContent content, float scale, bool guessUnit, int xSource, int ySource,
              int zSource, bool negateX, bool negateY, bool negateZ);
    virtual ~StlLoader() = default;

    // The file read as written, refused with its message as the load would.
    // A large text is read in up to `threads` stretches on the OpenMP
    // thread team (0: as many as its size and the team are worth); the
    // content is the same for any count and any team.
    static StlFileContent ReadFile(const QString& path);
    static StlFileContent ReadFile(const QString& path, int threads);

    // The positions and the one facet group the shape builders take.
    StlMesh mesh;
    // One per "facet normal", mapped and flipped, not scaled; no face names them.
    std::vector<Vector3> normals;
    bool success = false;
    // Set when the file was refused with a message that says why.
    bool refused = false;

    // Whether the file's content is STL, ASCII or binary: the binary size
    // for its facet count, or "solid" at its start (also in UTF-16).
    static bool IsStlFile(const QString& path);
};

} // namespace Sartorine
