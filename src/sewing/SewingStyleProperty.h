// SewingStyleProperty: a sewing style (element kind 42): the stitches and the
// seam allowance of a seam, both owned, with the icon of the style lists and
// the preview of its preset file. Held by the document store's sewing-style
// libraries; seam lines hold counted references. GUI thread only.
#pragma once

#include "core/Element.h"
#include "core/ElementPointerLibrary.h"

#include <QString>

#include <cstdio>

class QPixmap;

namespace Sartorine {

class MultiStitchProperty;
class SeamAllowanceProperty;

class SewingStyleProperty : public Element {
public:
    SewingStyleProperty();
    SewingStyleProperty(const SewingStyleProperty&) = delete;
    SewingStyleProperty& operator=(const SewingStyleProperty&) = delete;
    ~SewingStyleProperty() override;

    // Kind 42 and the base icon; no parts, no preview.
    void InitIcon();
    // Name ("Sewing Style" when empty), strings, flags and new default parts.
    void Init(const QString& styleName);
    // Name, parts and icon of the other style; the preview is not copied.
    // A part either style lacks is left as it is.
    void CopyFrom(const SewingStyleProperty& other);
    // The same, but each part is had exactly when the other has it: what
    // undo records keep and give back.
    void CopyWhole(const SewingStyleProperty& other);
    void ReleaseParts();
    void Reset();
    void SetMultiStitch(const MultiStitchProperty* source);
    // The style editor's name field: the lists and views follow.
    void SetName(QString styleName);
    // Name, multi-stitch and seam allowance equal to the other's.
    bool IsEqual(const SewingStyleProperty& other) const;

    // The style record of sewing-style sections and preset files: the name,
    // then the record of each part the style has. Reading takes the parts
    // only when the whole record read.
    bool Write(FILE* file) const;
    bool Read(FILE* file, const QString& folder, unsigned version);

    void RebuildIcon(bool refresh);
    void UpdateThumbnail() override;
    QPixmap* BuildPreviewPixmap();

    // The .SEW preset file.
    bool SavePresetFile(const QString& path);
    bool LoadPreset(const QString& path) override;

    MultiStitchProperty* multiStitch = nullptr;
    SeamAllowanceProperty* seamAllowance = nullptr;
    QPixmap* icon = nullptr;
    QPixmap* preview = nullptr;
};

class SewingStylePropertyLibrary : public ElementPointerLibrary<SewingStyleProperty> {
public:
    explicit SewingStylePropertyLibrary(bool owns = false)
        : ElementPointerLibrary<SewingStyleProperty>(owns)
    {
    }

    // Flag C off on every style of the linked library, then on the style of
    // the first seam line of every selected seam pair of the pattern editor
    // and of the current cloth, and on the style of every selected thick
    // line of the editor's patterns and their inner shapes.
    void MarkSelectedStyles() override;
    // Flag D off on every style of this library, then on the style of the
    // first seam line of every seam pair and of every thick line of every
    // pattern, in the pattern editor and in the current cloth.
    void MarkUsedStyles() override;
};

} // namespace Sartorine
