// MultiStitchProperty: the stitches of a sewing style (element kind 43): up to
// five stitch entries, one puckering property per entry and a thumbnail, all
// owned. Held by a sewing style or by value in the document store's presets.
// GUI thread only.
#pragma once

#include "core/Element.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <set>
#include <vector>

class QPixmap;

namespace Sartorine {

class PuckeringProperty;
class SewingStyleStitchProperty;

class MultiStitchProperty : public Element {
public:
    MultiStitchProperty();
    // A deep copy with the other's number of entries.
    MultiStitchProperty(const MultiStitchProperty& other);
    // Takes the other's entries and thumbnail; the other is left empty.
    MultiStitchProperty(MultiStitchProperty&& other) noexcept;
    // Entry by entry; lists of different lengths are an internal error.
    MultiStitchProperty& operator=(const MultiStitchProperty& other);
    ~MultiStitchProperty() override;

    void InitDefaults();
    // Five unused default stitches, each with a seam-line puckering.
    void Init(const QString& presetName);
    void Clear();
    bool IsEqual(const MultiStitchProperty& other) const;
    SewingStyleStitchProperty* GetStitchProperty(int index) const;
    PuckeringProperty* GetPuckeringProperty(int index) const;
    // The page's preset list ("None" first): index i > 0 takes preset i - 1.
    void ApplyPresetByIndex(int index);
    int GetPresetIndex() const { return presetIndex; }
    static QStringList GetPresetLabels();
    void CollectTextureFiles(std::set<QString>& files) const;
    void UpdateThumbnail() override;
    // width x 36 picture of the used front stitches.
    void RenderThumbnail(int width);

    // Record of the garment and preset files, read with the enclosing file's
    // version. False on a short or damaged record, the property unchanged.
    bool Write(FILE* file) const;
    bool Read(FILE* file, const QString& folder, unsigned version);

    // The .MSTP preset file.
    void SavePresetFile(const QString& path);
    bool LoadPreset(const QString& path) override;

    int32_t presetIndex = 0;
    std::vector<SewingStyleStitchProperty*> stitches;
    std::vector<PuckeringProperty*> puckerings;
    QPixmap* thumbnail = nullptr;

private:
    void DeleteEntries();
    // Moves the other's entries and thumbnail into this empty property.
    void TakeEntries(MultiStitchProperty& from);
};

} // namespace Sartorine
