// ModelExtent: the size of a mesh file's model in its own units, read by a
// quick pass over its vertex statements alone (OBJ "v"; an STL file is read
// whole ahead of its options instead, StlLoader::ReadFile),
// so that the import options can tell what size a unit gives the body before
// it is read. Free functions, no state; any thread.
#pragma once

#include <QString>

namespace Sartorine {
namespace ModelExtent {

// The largest extent of the positions' box; 0 when the file cannot be read
// or holds no finite position.
double OfObjFile(const QString& path);

} // namespace ModelExtent
} // namespace Sartorine
