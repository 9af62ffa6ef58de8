// Fabric: a named fabric (element kind 34) with front, back and side face
// materials and the physical parameters of the pieces cut from it. Reference
// counted by those pieces; owned by the document store's fabric library.
// Holds one reference on each face material it stores. Its record goes into
// garment files and into the fabric files (.fab, .zfab).
// FabricLibrary: a list of fabrics, not owning unless its holder says so.
// GUI thread only.
#pragma once

#include "core/Element.h"
#include "core/SuperVector.h"
#include "core/Vector2.h"
#include "pattern/pieces/PatternPhysicalProperty.h"
#include "sewing/FaceMaterial.h"

#include <QImage>
#include <QStringList>

#include <cstdio>
#include <vector>

namespace Sartorine {

class GarmentLink;
class MtlLoader;
class Pattern;
class PrintTexture;
class Texture;

class Fabric : public Material2D, public PatternPhysicalProperty, public Element {
public:
    Fabric();
    explicit Fabric(const QString& fabricName);
    // Named after a text: without fromLibrary the base name of the text as a
    // path (Silk for a/Silk.old.zfab); from the library a new name, derived
    // from the text or not. A private fabric keeps the front's aspect ratio.
    Fabric(const QString& text, bool fromLibrary, bool derived, bool isPrivate);
    // The front and the name of the first material of an imported model's
    // material files, with its texture; defaults without one.
    explicit Fabric(const MtlLoader& loader);
    // A fabric like the other: its separate flags, copies of its faces
    // (sharing their textures) and its physical values, under a name of its
    // own ("Fabric%1") and without a file path.
    Fabric(const Fabric& other);
    Fabric& operator=(const Fabric&) = delete;
    // Reads the fabric record of a garment file of the version (see
    // ReadGarmentRecord); readComplete tells whether the record was whole.
    Fabric(FILE* file, const QString& textureFolder, unsigned version);

    // The face's material: the one stored for the face, else the front.
    Material* GetMaterial(int face = 0) override;
    // Selected, and current in the fabric browser.
    void Select() override;
    void DeselectAndClearFlagA() override;
    void SetFlagA() override;
    bool GetFlagA() override;
    void SetFlagAValue(bool value) override;
    bool GetFlagC() override;
    void SetFlagDValue(bool value) override;
    // A 30 x 15 picture of the front: its colour, times its colour texture
    // (recoloured when the picture is marked for it).
    void UpdateThumbnail() override;

    void InitDefaults();
    QString GetFabricName() const { return name; }
    // Renames the fabric and its face materials.
    void SetFabricName(QString fabricName);
    QString GetFilePath() const { return filePath; }
    void UpdateFaceMaterialNames();
    // Faces, physical values, file path (unless basic), texture angles and
    // sizes compared exactly.
    bool IsEqual(const Fabric& other) const;

    // A copy of every physical field.
    PatternPhysicalProperty GetPhysicalProperty() const { return *this; }
    // The preset name and the twelve physical values through their setters;
    // the preset number and the legacy value stay.
    void SetPhysicalProperty(PatternPhysicalProperty property);

    // The physical values. The setters store the value and, while the
    // current cloth controller's simulation is built, push it to the solver
    // triangles of every pattern of the editor cut from this fabric.
    float GetDensity() const { return density; }
    void SetDensity(float value);
    float GetStretchWeft() const { return stretchWeft; }
    void SetStretchWeft(float value);
    float GetStretchWarp() const { return stretchWarp; }
    void SetStretchWarp(float value);
    float GetShear() const { return shear; }
    void SetShear(float value);
    float GetBendingWeft() const { return bendingWeft; }
    void SetBendingWeft(float value);
    float GetBendingWarp() const { return bendingWarp; }
    void SetBendingWarp(float value);
    float GetBucklingRatioWeft() const { return bucklingRatioWeft; }
    void SetBucklingRatioWeft(float value);
    float GetBucklingRatioWarp() const { return bucklingRatioWarp; }
    void SetBucklingRatioWarp(float value);
    float GetInternalDamping() const { return internalDamping; }
    void SetInternalDamping(float value);
    float GetFriction() const { return friction; }
    void SetFriction(float value);
    float GetBucklingStiffnessWeft() const { return bucklingStiffnessWeft; }
    void SetBucklingStiffnessWeft(float value);
    float GetBucklingStiffnessWarp() const { return bucklingStiffnessWarp; }
    void SetBucklingStiffnessWarp(float value);

    // The document's physical-property presets: the one named like the
    // fabric's preset (-1 for none); applying one by index, the first for an
    // index out of range, nothing when there are none; their names in order.
    int GetPhysicalPresetIndex() const;
    void SetPhysicalPreset(int index);
    QStringList GetPhysicalPresetNames() const;

    // The keep-ratio flag of the face's material.
    bool GetFaceFlag(int face);
    void SetFaceFlag(int face, bool keepRatio);

    // The source's separate flags, face materials (Material2D's copy with
    // the flag as given) and physical values; the name and the file path
    // stay.
    void CopyFrom(const Fabric& source, bool assign);
    // The faces and physical values of a new fabric, then the render meshes
    // of the patterns are rebound.
    void ResetToDefault();

    // Texture settings of a face (0 front, 1 back, 2 side; a face without its
    // own material answers for the front) on its colour texture, millimetres
    // and degrees. Without a colour texture the size reads (1, 1) and the
    // angle 0, and the setters change nothing.
    Vector2 GetFaceTextureSize(int face);
    Texture* SetFaceTextureSize(int face, const Vector2& size);
    float GetFaceTextureWidth(int face);
    void SetFaceTextureWidth(int face, float width);
    float GetFaceTextureHeight(int face);
    void SetFaceTextureHeight(int face, float height);
    float GetFaceTextureAngle(int face);
    // Stores the angle less its whole turns (725.5 gives 5.5).
    void SetFaceTextureAngle(int face, float degrees);
    // One set per face for the texture transform rows: the angle in degrees
    // (0 without a texture), width and height in the display unit (1 mm
    // without a texture) and the aspect lock. A width or height set while
    // the lock is on keeps the ratio; every setter but the lock's then
    // rebinds the patterns.
    float GetFrontTextureAngle() const { return TextureAngleOf(0); }
    void SetFrontTextureAngle(float degrees) { SetTextureAngleOf(0, degrees); }
    float GetFrontTextureWidth() const { return TextureSideOf(0, false); }
    void SetFrontTextureWidth(float value) { SetTextureSideOf(0, false, value); }
    float GetFrontTextureHeight() const { return TextureSideOf(0, true); }
    void SetFrontTextureHeight(float value) { SetTextureSideOf(0, true, value); }
    bool IsFrontTextureAspectLocked() const { return TextureLockOf(0); }
    void SetFrontTextureAspectLocked(bool locked) { SetFaceFlag(0, locked); }
    float GetBackTextureAngle() const { return TextureAngleOf(1); }
    void SetBackTextureAngle(float degrees) { SetTextureAngleOf(1, degrees); }
    float GetBackTextureWidth() const { return TextureSideOf(1, false); }
    void SetBackTextureWidth(float value) { SetTextureSideOf(1, false, value); }
    float GetBackTextureHeight() const { return TextureSideOf(1, true); }
    void SetBackTextureHeight(float value) { SetTextureSideOf(1, true, value); }
    bool IsBackTextureAspectLocked() const { return TextureLockOf(1); }
    void SetBackTextureAspectLocked(bool locked) { SetFaceFlag(1, locked); }
    float GetSideTextureAngle() const { return TextureAngleOf(2); }
    void SetSideTextureAngle(float degrees) { SetTextureAngleOf(2, degrees); }
    float GetSideTextureWidth() const { return TextureSideOf(2, false); }
    void SetSideTextureWidth(float value) { SetTextureSideOf(2, false, value); }
    float GetSideTextureHeight() const { return TextureSideOf(2, true); }
    void SetSideTextureHeight(float value) { SetTextureSideOf(2, true, value); }
    bool IsSideTextureAspectLocked() const { return TextureLockOf(2); }
    void SetSideTextureAspectLocked(bool locked) { SetFaceFlag(2, locked); }

    bool IsBackSameAsFront() const { return !separateBack; }
    bool IsSideSameAsFront() const { return !separateSide; }
    // The "Use same material as front" switch: every selected fabric of the
    // document's fabric library, not this one alone, shares or separates
    // that face, as one undo step (UnReFaceMaterialRecords.cpp).
    void SetBackSameAsFront(bool same) { SetSelectedFabricsFaceSeparate(!same, 1); }
    void SetSideSameAsFront(bool same) { SetSelectedFabricsFaceSeparate(!same, 2); }
    // A fabric whose face already is as asked is left out: separating it
    // again would throw its own material away for a copy of the front.
    static void SetSelectedFabricsFaceSeparate(bool separate, int face);
    // Gives the back (1) or side (2) a material of its own, a copy of the
    // front, or drops it; returns the new material or null. Another face is
    // an internal error.
    FaceMaterial* SetSeparateFace(bool separate, int face);
    // Turns the flag alone; the undo record that calls it swaps the materials.
    void ToggleSeparateFace(int face);
    // Appends the material stored for each face, null where there is none.
    void CollectFaceMaterials(std::vector<FaceMaterial*>& fronts, std::vector<FaceMaterial*>& backs,
                              std::vector<FaceMaterial*>& sides) const;

    // Opacity of the faces, percent in and 0..1 out: the front, and the
    // separate back and side with it.
    void SetOpacity(int percent);
    float GetOpacity() const;
    int GetOpacityPercent() const;

    // The pattern editor's patterns cut from this fabric, in list order.
    void CollectPatternsUsing(std::vector<Pattern*>& out);
    // Old files kept the pressure per fabric: it goes to every pattern cut
    // from it.
    void PushLegacyPressure();
    // Those patterns, and apart from them the prints on any of the editor's
    // patterns that are cut from this fabric.
    void CollectShapesUsing(std::vector<Pattern*>& patterns, std::vector<PrintTexture*>& prints);
    // Rebinds the render meshes of those patterns to the faces, and of those
    // prints to the front, and asks the views to redraw.
    void ApplyToPatterns();

    // Records. Write gives the current form; the readers take the record of
    // a fabric file (version 0..6) or of a garment file and change the
    // fabric only when the whole record was read (false otherwise).
    bool Write(FILE* file);
    bool WritePhysicalProperty(FILE* file) const;
    bool ReadFabRecord(FILE* file, const QString& textureFolder, unsigned version, bool oldWriter);
    bool ReadGarmentRecord(FILE* file, const QString& textureFolder, unsigned version);
    bool ReadFabPhysicalProperty(FILE* file, unsigned version);
    bool ReadGarmentPhysicalProperty(FILE* file, unsigned version);

    // Packed fabric file: the record (as a .fab) and the texture pictures
    // zipped into a container of kind FAB with a thumbnail.
    bool SaveZfab(const QString& path);
    // Reads a .fab (raw or in a container) or a .zfab (container or plain
    // zip) into this fabric, which keeps its name; needs the main window.
    bool LoadZfab(const QString& path);

    bool basicFlag = false;
    QString filePath;
    bool live = true;
    bool usedBySelected = false;
    bool inUse = false;
    bool privateFlag = false;
    bool separateBack = false;
    bool separateSide = false;
    // False after the reading constructor met a short or damaged record; the
    // fabric then holds its defaults and belongs in no list.
    bool readComplete = true;
    // The fabric browser's preview; the browser makes its pixmap from it.
    QImage thumbnail;

private:
    Texture* FaceTexture(int face);
    float TextureAngleOf(int face) const;
    void SetTextureAngleOf(int face, float degrees);
    float TextureSideOf(int face, bool height) const;
    void SetTextureSideOf(int face, bool height, float value);
    bool TextureLockOf(int face) const;
    void PushToPatterns(float value, void (Pattern::*push)(float, GarmentLink*));
};

// Deletes a fabric that no list holds, with the face materials only it used.
void DeleteUnlistedFabric(Fabric* fabric);

class FabricLibrary : public ElementVector<Fabric*> {
public:
    explicit FabricLibrary(bool owns = false) : ElementVector<Fabric*>(owns) {}

    // Clears the in-use flag of every listed fabric, then sets it for the
    // fabric of every pattern of the pattern editor and of the current cloth
    // controller.
    void MarkFabricsInUse();

    // The fabric's place in the list; -1 for a fabric that is not listed (a
    // private fabric of a print or button).
    int IndexOf(const Fabric* fabric) const;
    // Appends, in list order, every listed (flag A) selected fabric.
    void CollectSelected(std::vector<Fabric*>& out) const;
    // Every fabric of the list back to the default fabric's faces and
    // physical values, as one undo step when a pattern editor exists
    // (UnReFabricLibraryRecords.cpp, beside the undo records).
    void ResetFabric();
    // The fabric file loaded into every fabric of the list, with undo as one
    // step. A file that cannot be read shows the reader's message and
    // changes and records nothing: false.
    bool LoadFabricFile(const QString& path, bool withUndo);
};

// The document's fabric library, through the lookup the document store
// installs when it is built (SetFabricLibraryLookup); null without a store.
// Tests may install their own.
void SetFabricLibraryLookup(FabricLibrary* (*lookup)());
FabricLibrary* DocumentFabrics();

} // namespace Sartorine
