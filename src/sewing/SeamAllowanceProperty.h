// SeamAllowanceProperty: how a sewing style shows the seam allowance (element
// kind 46): which seam lines get it, its face, dimensions, whether it is
// shown, and its own puckering (kind 47), which it owns. Held by a sewing
// style or by value in the document store's presets. GUI thread only.
#pragma once

#include "core/Element.h"

#include <QPixmap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <set>

namespace Sartorine {

class PuckeringProperty;

// The plain settings of a seam allowance in one list: defaults, copies and
// the record reader all go through it.
struct SeamAllowanceValues {
    int32_t presetIndex = 0;
    int32_t face = 1; // 1 front, 2 back
    int32_t faceIndex = 0;
    QString auxiliaryText;
    // Record order: auxiliaryValues[0], seamType, auxiliaryValues[1..3].
    int32_t auxiliaryValues[4] = {0, 0, 0, 0};
    int32_t seamType = 0; // 0 none, 1 both seam lines, 3 one side
    float allowanceWidth = 5.0f;
    float allowanceThickness = 0.3f;
    bool shown = false;
};

class SeamAllowanceProperty : public Element, public SeamAllowanceValues {
public:
    SeamAllowanceProperty();
    SeamAllowanceProperty(const SeamAllowanceProperty& other);
    // Takes the other's puckering; the other is left without one.
    SeamAllowanceProperty(SeamAllowanceProperty&& other) noexcept;
    SeamAllowanceProperty& operator=(const SeamAllowanceProperty& other);
    ~SeamAllowanceProperty() override;

    void InitDefaults();
    // Name empty, fields back to their defaults, the puckering deleted.
    void Reset();
    void CopyFrom(const SeamAllowanceProperty& other);
    bool IsEqual(const SeamAllowanceProperty& other) const;
    QString GetName() const { return name; }
    // The page's preset list ("None" first): index 0 and 1 take the first preset.
    void ApplyPresetByIndex(int index);
    static QStringList GetPresetLabels();
    // The seam-allowance page's rows: the preset row last applied, the face
    // (0 front, 1 back; SetFaceIndex writes it with the side and the
    // puckering's face) and the seam type as a row (1 -> 1, 3 -> 2, else 0).
    int GetPresetIndex() const { return presetIndex; }
    int GetRenderType() const { return faceIndex; }
    void SetFaceIndex(int i);
    int GetSeamTypeIndex() const { return seamType == 1 ? 1 : seamType == 3 ? 2 : 0; }
    // The Type row's choice into both type values: row 0 none, 1 both seam
    // lines, 2 one side.
    void SetSeamTypeRow(int row);
    // 36 x 9: empty for the preset named "None", else the icon of the type.
    QPixmap GetTypeIcon() const;
    void GetTypeIcon(QPixmap& out) const { out = GetTypeIcon(); }
    // The puckering picture and its material's texture file, when it has one.
    void CollectTextureFiles(std::set<QString>& files) const;

    // Record of the garment and preset files, read with the enclosing file's
    // version. False on a short or damaged record, the property unchanged.
    bool Write(FILE* file) const;
    bool Read(FILE* file, const QString& folder, unsigned version);

    // The .SAP preset file.
    void SavePresetFile(const QString& path);
    bool LoadPreset(const QString& path) override;

    PuckeringProperty* puckering = nullptr;

private:
    SeamAllowanceValues& Values() { return *this; }
    // Everything but the puckering.
    void CopyFields(const SeamAllowanceProperty& other);
    void MakePuckering();
};

} // namespace Sartorine
