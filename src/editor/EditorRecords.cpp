/*
 * Keeps one program-wide set of record makers, empty until installed; each install replaces the
 * whole set.
 */
#include "editor/EditorRecords.h"

namespace Sartorine {

namespace {

EditorRecordMakers& Installed()
{
    static EditorRecordMakers makers;
    return makers;
}

} // namespace

void SetEditorRecordMakers(const EditorRecordMakers& makers) { Installed() = makers; }

const EditorRecordMakers& EditorRecords() { return Installed(); }

} // namespace Sartorine
