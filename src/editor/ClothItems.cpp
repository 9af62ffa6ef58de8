#include "editor/ClothItems.h"

#include "sewing/Basting.h"
#include "sewing/Piping.h"

namespace Sartorine {

void ClothItems::Clear()
{
    for (Piping* p : pipings) delete p;
    pipings.clear();
    for (Basting* b : bastings) delete b;
    bastings.clear();
    for (Pattern* p : patterns)
        if (p) p->MinusRefer();
    patterns.Clear(false);
    for (SeamLinePair* p : seamLinePairs)
        if (p) p->MinusRefer();
    seamLinePairs.Clear(false);
}

void ClothItems::AssignShared(const ClothItems& other)
{
    if (&other == this) {
        for (Pattern* p : patterns)
            if (p) ++p->referenceCount;
        for (SeamLinePair* p : seamLinePairs)
            if (p) ++p->referenceCount;
        return;
    }
    patterns.Assign(other.patterns);
    for (Pattern* p : patterns)
        if (p) ++p->referenceCount;
    seamLinePairs.elements = other.seamLinePairs.elements;
    for (SeamLinePair* p : seamLinePairs)
        if (p) ++p->referenceCount;
    pipings = other.pipings;
    bastings = other.bastings;
    subLayers = other.subLayers;
}

void ClothItems::ReleaseAll(bool release)
{
    if (release) {
        for (Pattern* p : patterns)
            if (p) p->MinusRefer();
        for (SeamLinePair* p : seamLinePairs)
            if (p) p->MinusRefer();
    }
    patterns.Clear(false);
    patterns.ClearTables();
    seamLinePairs.Clear(false);
    subLayers.clear();
    pipings.clear();
    bastings.clear();
}

void ClothItems::RefreshSeamLinePairs()
{
    for (SeamLinePair* pair : seamLinePairs)
        if (pair) pair->RebuildStitchShapes();
}

} // namespace Sartorine
