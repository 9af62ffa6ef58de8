// PuckeringProperty: the rippled look of cloth along a stitch line (element
// kind 45) or a seam allowance (kind 47): generator settings and a face
// material, held through one reference, whose colour texture shows it. Owned
// by a multi-stitch or seam-allowance property. GUI thread only.
#pragma once

#include "core/Element.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>

namespace Sartorine {

class FaceMaterial;
class Texture;

// The plain settings of a puckering in one list: defaults, copies and the
// record reader all go through it.
struct PuckeringValues {
    QString texturePath;
    int32_t lineCount = 0;
    float lineDistance = 0.0f;
    QString sourcePath;
    int32_t face = 1;
    int32_t side = 0;
    int32_t fabricPreset = 0;
    int32_t intensity = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool lockAspectRatio = false;
};

class PuckeringProperty : public Element, public PuckeringValues {
public:
    explicit PuckeringProperty(const QString& sourcePath = QString());
    PuckeringProperty(const PuckeringProperty& other);
    PuckeringProperty& operator=(const PuckeringProperty& other);
    ~PuckeringProperty() override;

    void InitDefaults();
    // Settings back to zero and the material released; texture and enabled stay.
    void Reset();
    // A new material whose colour texture is the picture at path (none for an
    // empty path or a picture that does not load).
    void SetSourceTexture(const QString& path);
    // Settings and a deep copy of the material; band values, switch and kind
    // stay. A source without material is an internal error of the face copy.
    void CopyFrom(const PuckeringProperty& other);
    bool IsEqual(const PuckeringProperty& other) const;
    void Assign(const PuckeringProperty& value) { CopyFrom(value); }
    // Regenerates the material's colour texture from the source picture
    // (kinds 45 and 47; another kind is an internal error), only while the
    // main window's switch 37 is on: shipped, it is off.
    void GenerateTexture();
    // The fabric preset picture for the property's kind; empty for preset 0
    // or one past the table.
    QString GetPresetTexturePath() const;

    void SetIntensity(int v);
    int GetIntensity() const { return intensity; }
    void SetWidth(int v);
    int GetWidth() const { return width; }
    void SetHeight(int v);
    int GetHeight() const { return height; }
    void SetLockAspectRatio(bool lock) { lockAspectRatio = lock; }
    bool GetLockAspectRatio() const { return lockAspectRatio; }
    void SetTexture(Texture* t);
    Texture* GetTexture() const;
    int GetSide() const { return side; }
    int GetPresetIndex() const { return fabricPreset > 0 ? fabricPreset + 1 : 0; }
    QStringList GetSideLabels() const;
    static QStringList GetPresetLabels();
    // The whole property as one value, for the steps that replace it: a copy
    // of the settings and of the material, and its assignment.
    PuckeringProperty GetCopy() const { return PuckeringProperty(*this); }
    void SetCopy(PuckeringProperty value) { CopyFrom(value); }
    // The side and preset rows are bound to it: their own write changes
    // nothing, the page replaces the whole property.
    virtual void SetUnused(int) {}

    // Record of the garment and preset files, read with the enclosing file's
    // version. False on a short or damaged record, the property unchanged.
    bool Write(FILE* file) const;
    bool Read(FILE* file, const QString& folder, unsigned version);

    FaceMaterial* material = nullptr;
    Texture* texture = nullptr;
    float bandOffset = 0.0f;
    float bandWidth = 40.0f;
    bool enabled = true;

private:
    PuckeringValues& Values() { return *this; }
    void ReleaseMaterial();
};

} // namespace Sartorine
