// Installs the undo layer's record makers into the editor's port
// (editor/EditorRecords.h); the document store calls it once at start.
#pragma once

namespace Sartorine {

void InstallEditorRecordMakers();

} // namespace Sartorine
