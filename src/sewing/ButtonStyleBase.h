// ButtonStyleBase: the reusable description of a button head or button hole
// (a small model, its tie points and thumbnail), read from a preset file.
// ButtonHeadStyle and ButtonHoleStyle are the two kinds; the document store's
// style libraries own them. GUI thread only.
#pragma once

#include "core/SuperVector.h"
#include "pattern/pieces/FabricShape2D.h"

#include <QPixmap>
#include <QString>

#include <cstdint>
#include <memory>

namespace Sartorine {

class MatShape;
class PrintTexture;

// Where a button is tied to the cloth: a triangle of the style's 3D mesh and
// the weights of its three corners.
struct ButtonBindRecord {
    uint32_t triangle = 0;
    float w0 = 0.0f, w1 = 0.0f, w2 = 0.0f;
};

class ButtonStyleBase : public FabricShape2D {
public:
    // An empty style, read from nothing.
    ButtonStyleBase();
    // Reads the preset file at path: a ".btn" container when head is set,
    // else a ".bth" one, or the bare zip archive of an older file. The style
    // exists whatever happens; IsRead tells whether a description was read.
    ButtonStyleBase(const QString& path, bool head);
    ~ButtonStyleBase() override;
    ButtonStyleBase(const ButtonStyleBase&) = delete;
    ButtonStyleBase& operator=(const ButtonStyleBase&) = delete;

    void DeselectAndClearFlagA() override;
    void SetFlagA() override;
    bool GetFlagA() override;

    // False when the file held no readable description: a caller must not
    // offer such an empty style.
    bool IsRead() const { return read; }
    // The file was refused as written by a newer program, and the reader
    // has said so already.
    bool WasRefusedAsNewer() const { return refusedAsNewer; }
    const QString& GetExtractionFolder() const { return extractionFolder; }

    // The style name is the element's name (GetName).
    int32_t type = 0;
    float scale = 1.0f;
    ButtonBindRecord bindRecords[3];
    std::unique_ptr<QPixmap> thumbnail;
    MatShape* renderShape = nullptr; // one reference held

    bool styleFlagA = true;
    // Distance along the surface normal from a button's attachment point to
    // the style's origin, millimetres.
    float heightOffset = 0.0f;
    // Full path of the hole image (hole styles only).
    QString textureFile;

private:
    // The description and the archive's files; false when no description
    // was read. The 3D view's timer is stopped meanwhile.
    bool ReadDescription(const QString& path, bool head, QString& thumbnailName,
                         QString& modelName, QString& holeImageName);
    void ReadModel(const QString& file);
    // The file of a name the description gives, inside the extraction
    // folder; empty for "NULL", a name with a folder part or "..", or a file
    // the archive did not hold.
    QString EntryPath(const QString& name) const;

    // Where the archive was extracted; it goes with the style.
    QString extractionFolder;
    bool read = false;
    bool refusedAsNewer = false;
};

class ButtonHeadStyle : public ButtonStyleBase {
public:
    ButtonHeadStyle() = default;
    explicit ButtonHeadStyle(const QString& path) : ButtonStyleBase(path, true) {}
};

// Its print texture carries the hole image that every hole made from it
// copies; a style whose image is missing or unreadable has none.
class ButtonHoleStyle : public ButtonStyleBase {
public:
    ButtonHoleStyle() = default;
    // Reads the ".bth" preset, then builds the print texture from its image.
    explicit ButtonHoleStyle(const QString& path);
    ~ButtonHoleStyle() override;
    ButtonHoleStyle(const ButtonHoleStyle&) = delete;
    ButtonHoleStyle& operator=(const ButtonHoleStyle&) = delete;

    // Builds the print texture from textureFile: an unplaced print the
    // image's pixel size, centred at the origin, whose front material shows
    // the image. False, leaving no print texture, when the file is missing
    // or its image does not load.
    bool BuildPrintTexture();
    PrintTexture* GetPrintTexture() const { return printTexture; }
    // The print texture's fabric; none without a print texture, which a
    // style without image is.
    Fabric* GetFabric() override;
    // The print texture's front material; a style without print texture
    // fails the internal check and gives none.
    Material* GetPrintMaterial();

private:
    PrintTexture* printTexture = nullptr; // owned
};

class ButtonStyleBaseLibrary : public ElementVector<ButtonStyleBase*> {
public:
    explicit ButtonStyleBaseLibrary(bool owns = false) : ElementVector<ButtonStyleBase*>(owns) {}
};

class ButtonHeadStyleLibrary : public ButtonStyleBaseLibrary {
public:
    using ButtonStyleBaseLibrary::ButtonStyleBaseLibrary;
};

class ButtonHoleStyleLibrary : public ButtonStyleBaseLibrary {
public:
    using ButtonStyleBaseLibrary::ButtonStyleBaseLibrary;
};

} // namespace Sartorine
