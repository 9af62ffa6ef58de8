// The project file (".ZPrj"): a file container of kind ZPRJ whose payload is
// a zip of the project text (".osw", naming the members), the avatar file,
// the packed garment, the animation file and the scene-prop models with their
// material libraries. Older projects are the plain project text. The members
// go to their loaders through the store's project session. GUI thread only.
#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace Sartorine {

class ClothFileInfo;
class MainFrameBase;
class PatternEditor;
class SceneGraph;

// Writes the whole scene as a project at projectPath; folderToRemember
// becomes the "CurrentProjectFilePath" setting whatever the outcome. True
// when every member (text, avatar, garment, motion) was written and the
// container was saved; a save where any of them failed keeps the previous
// file byte for byte, and its side picture.
bool SaveProject(MainFrameBase& frame, const QString& projectPath,
                 const QString& folderToRemember);

// The project text of version 6; the three paths are reduced to their file
// names ("NULL" stays), scenePropNames is written as given. False (with the
// message shown) when the text was not written whole.
bool WriteProjectText(const QString& textPath, const QString& avatarPath,
                      const QString& garmentPath, const QString& animationPath,
                      const QString& scenePropNames);

// Reads a project (a zip of members, or an older plain project text) and
// hands its members to their loaders. A refused text shows its message and
// loads nothing (only the link flags read before the fault keep their new
// values); false then. ignoredFlag has no effect. beforeLoading runs once
// the text is read and accepted, before the first member loads (an open that
// replaces the scene clears it there, so a refused project leaves it whole).
bool LoadProjectFile(SceneGraph& scene, QString path, PatternEditor* patternEditor,
                     std::vector<ClothFileInfo>* history, QString* garmentIdText,
                     bool ignoredFlag, bool animationFlagA, bool animationFlagB,
                     bool& extractToFreshFolder,
                     const std::function<void()>& beforeLoading = nullptr);

} // namespace Sartorine
