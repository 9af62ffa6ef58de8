// StitchProperty: the look of one stitch (type, image, offset, length, space,
// thicknesses, threads, lines, corner, face), a value built on Material2D
// whose front face carries the generated stitch picture. Embedded by the
// stitch shapes and the multi-stitch entries, held by value in the document
// store's stitch presets; the faces are reference counted. GUI thread only.
#pragma once

#include "sewing/FaceMaterial.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <set>

namespace Sartorine {

// The plain settings of a stitch in one list: defaults, copies and the
// record reader all go through it.
struct StitchValues {
    int32_t cornerType = 1;
    int32_t offsetIndex = 0;
    int32_t threadType = 1;
    int32_t cottonCountIndex = 0;
    int32_t plyIndex = 0;
    int32_t texIndex = 0;
    int32_t spiIndex = 0;
    int32_t pickIntervalIndex = 0;
    int32_t lineCount = 1;
    int32_t lineDistanceIndex = 5;
    int32_t spareValues[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    QString texturePath;
    QString name = QStringLiteral("Default");
    QString stitchType;
    float offset = 5.0f;
    float stitchThickness = 0.3f;
    float pitch = 3.0f;
    float length = 3.0f;
    float space = 0.0f;
    float threadThickness = 0.3f;
    bool curvedCorner = false;
    int32_t face = 1; // 0 both, 1 front, 2 back
    bool auxiliaryFlag = false;
    float lineDistance = 6.35f;
    bool used = false;
};

// The list index of a Tex value: 1 up to T-10, the last beyond T-300.
int TexIndexFromTex(int tex);

class StitchProperty : public Material2D, public StitchValues {
public:
    StitchProperty();
    // A deep copy: the faces and their textures are this object's own.
    StitchProperty(const StitchProperty& other);
    // Takes the other's faces; the other is left without faces.
    StitchProperty(StitchProperty&& other) noexcept;
    StitchProperty& operator=(const StitchProperty& other);
    ~StitchProperty() override;

    // Table defaults, the line distance of index 5 and the "None.png" picture
    // of the preset folder as colour texture when it loads.
    void InitDefaults();
    void CopyFrom(const StitchProperty& other);
    // The look compared field by field (the type text and the eight spare
    // values are not compared; "Basic" and "Default" name the same look).
    bool IsEqual(const StitchProperty& other) const;
    StitchProperty GetCopy() const { return *this; }
    // Whole-value replacement of the undo record; the picture follows.
    void Assign(const StitchProperty& value);
    // The same taking a copy: the setter of the whole-value undo record.
    void AssignCopy(StitchProperty value) { Assign(value); }
    // The front face; the stitch shapes answer their own.
    virtual Material* GetMaterial();

    // Pushes the GL attributes and sets up lighting, the front material and
    // its textures for drawing the stitch mesh; the caller draws and pops.
    // Nothing without enable or a front face.
    void BeginMaterialDrawing(bool enable);

    // Preset list of the document store.
    static QStringList GetPresetLabels();
    int GetPresetIndex() const;
    // -1 takes the first preset; others keep the line count and distance.
    void SetSTPByIndex(int index);

    // Page accessors; lengths in the display unit of the document store.
    void SetCornerTypeIndex(int i);
    int GetCornerTypeIndex() const { return curvedCorner ? 1 : 0; }
    int GetOffsetIndex() const { return offsetIndex; }
    void SetOffsetByIndex(int i);
    // The shown offset leaves out 0.1 mm and, for zigzag kinds, half the
    // stitch thickness, which the stored offset carries.
    void SetOffsetInDisplayUnit(float v);
    float GetOffsetInDisplayUnit() const;
    float GetStoredOffsetInDisplayUnit() const;
    void SetThreadTypeIndex(int i) { threadType = i + 1; }
    int GetThreadTypeIndex() const { return threadType - 1; }
    void SetCottonCountIndex(int i) { cottonCountIndex = i; }
    int GetCottonCountIndex() const { return cottonCountIndex; }
    void SetPlyIndex(int i) { plyIndex = i; }
    int GetPlyIndex() const { return plyIndex; }
    void SetTexIndex(int i) { texIndex = i; }
    int GetTexIndex() const { return texIndex; }
    void SetSpiIndex(int i) { spiIndex = i; }
    int GetSpiIndex() const { return spiIndex; }
    void SetPickIntervalIndex(int i) { pickIntervalIndex = i; }
    int GetPickIntervalIndex() const { return pickIntervalIndex; }
    int GetLineCountIndex() const { return lineCount - 1 > 0 ? lineCount - 1 : 0; }
    int GetLineDistanceIndex() const { return lineDistanceIndex; }
    // Index 1 is no distance, 2..11 the inch fractions; others change nothing.
    void SetLineDistanceByIndex(int i);
    void SetLineDistanceInDisplayUnit(float v);
    float GetLineDistanceInDisplayUnit() const;
    void SetLengthInDisplayUnit(float v);
    float GetLengthInDisplayUnit() const;
    void SetSpaceInDisplayUnit(float v);
    float GetSpaceInDisplayUnit() const;
    void SetStitchThicknessInDisplayUnit(float v);
    float GetStitchThicknessInDisplayUnit() const;
    void SetThreadThicknessInDisplayUnit(float v);
    float GetThreadThicknessInDisplayUnit() const;
    void SetUsed(bool on) { used = on; }
    bool IsUsed() const { return used; }
    void SetFace(int i) { face = i; }
    int GetFace() const { return face; }

    static const QStringList& ThreadTypeLabels();
    static const QStringList& DistanceLabels();
    static const QStringList& CottonCountLabels();
    static const QStringList& CottonCountPresetLabels();
    static const QStringList& PlyLabels();
    static const QStringList& TexLabels();
    static const QStringList& TexPresetLabels();
    static const QStringList& SpiLabels();
    static const QStringList& PickIntervalLabels();
    static const QStringList& LineCountLabels();
    static const QStringList& CornerTypeLabels();
    // Millimetres of the inch-table index 1..11; 0 outside.
    static float InchTableValue(int index);

    // The page's derivations, in millimetres. SPI i: a stitch of 25.4 / i
    // (0 for no SPI); pick interval 1..6: 1 to 1/32 inch (0 outside).
    static float SpiLength(int spiIndex);
    static float PickIntervalLength(int pickIndex);
    // The Tex of a cotton count (index i is the count i + 4) and a ply.
    static int TexOfCottonCount(int cottonCountIndex, int ply);
    // The Tex of a list index: 10..199, then 200..300 in tens.
    static int TexOfIndex(int texIndex);
    // The thread thickness of a Tex index, or of a silk index 1..5.
    static float TexThreadThickness(int texIndex, bool silk);

    // The straight kinds, drawn as dashes of the length and space.
    bool IsDashedKind() const;
    // Brings the front material's stitch picture in step with the settings.
    void UpdateMaterialTexture();
    void ApplyTextureToMaterial(const QString& path, float space, float length, float thickness);
    // The picture of the zigzag kinds for the thread thickness: a thickness
    // variant of texturePath, or texturePath itself when the variant is missing.
    QString ChooseThreadImage() const;
    // texturePath and its existing thickness variants.
    void CollectTextureFiles(std::set<QString>& files) const;
    // The front material's texture file (when it has textures), then the above.
    void CollectAllTextureFiles(std::set<QString>& files) const;

    // Record of the garment and preset files; read with the enclosing file's
    // version. False on a short or damaged record.
    bool Write(FILE* file) const;
    bool Read(FILE* file, const QString& folder, unsigned version);
    // The same record as a garment file holds it: the picture names it
    // stores, and the texture path rebuilt from its name, reach no file
    // outside the folder or the application's Model/ tree.
    bool ReadRecord(FILE* file, const QString& folder, unsigned version);
    // The layout of preset data up to version 218 (no name, flag, distance
    // or used fields).
    bool ReadOlderLayout(FILE* file, const QString& folder, unsigned version);

    // The .STP preset file. Loading adds a copy to the document store's
    // stitch presets when it succeeds.
    void SavePresetFile(const QString& path);
    bool LoadPresetFile(const QString& path);

private:
    StitchValues& Values() { return *this; }
    void SetScalarDefaults();
    bool IsZigzagKind() const;
    // After a successful read: the texture path rebuilt from the front face's
    // colour texture and the folders.
    void RebuildTexturePath(const QString& folder);
    // With confined, a path leading out of the folder and the Model/ tree
    // becomes the preset folder's "Basic.png".
    void RebuildTexturePath(const QString& folder, bool confined);
    bool ReadNewerLayout(FILE* file, const QString& folder, unsigned version, bool confined);
};

} // namespace Sartorine
