// The garment file (".pac"): the main frame's garment history and ID text,
// the collider list of a loaded garment and the reader. The writer and the
// main frame's entries are MainFrameBase members (GarmentFile.cpp). GUI
// thread only.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace Sartorine {

class ClothFileInfo;
class Mesh;
class PatternEditor;
class SceneGraph;

// The version the writer writes; files of a higher one are refused.
constexpr int32_t kGarmentFileVersion = 241;

// The main frame's edit history of the garment, saved and loaded with it.
std::vector<ClothFileInfo>& GarmentHistory();
// The garment's ID text, "Default" at start.
QString& GarmentIdText();
// The author a new history record gets; empty by default, which stores
// "test".
QString& ApplicationUserName();

// Appends the ground body and, with an avatar, the collision mesh of every
// skin controller under the avatar's root; returns the list.
std::vector<Mesh*>& CollectColliders(SceneGraph* scene, std::vector<Mesh*>& list);

// The garment's container and header (kind, version, history) checked
// before anything asks about the file or changes: false after the message
// that says what is wrong ("Failed to load - corrupted File." for a damaged
// one, the higher-version refusal only for a well-formed newer one).
bool CheckGarmentFile(const QString& path);

// Reads a plain, old gzip or packed garment into the editor, replacing its
// garment or, with merge, adding to it. A refused file (with its message)
// gives false and leaves the open garment, the library's fabric and
// sewing-style lists, the history, the ID text and the remembered garment
// path as they were. ignoredFlag has no effect.
// A PACX file imported into the document's pattern editor, replacing the
// garment or merged into it; askSize lets the user choose a graded size.
// False, with the garment as it was, when nothing was imported.
bool ImportClothFile(SceneGraph* scene, const QString& path, bool merge, bool askSize,
                     const QString& basePath);
bool LoadGarmentFile(SceneGraph* scene, const QString& path, PatternEditor* editor, bool merge,
                     std::vector<ClothFileInfo>* history, QString* garmentIdText,
                     bool loadPoseAndSize, bool poseWithoutAsking, bool ignoredFlag,
                     bool keepGarmentPathUnrecorded);

} // namespace Sartorine
