// ButtonStyleBase: the reusable description of a button head or button hole
// (a small model, its tie points and thumbnail), read from a preset file.
// ButtonHeadStyle and ButtonHoleStyle are the two kinds; the document store's
// style libraries own them. GUI thread only.
#pragma once

#include "core/SuperVector.h"
#include "pattern/pieces/FabricShape2D.h"

#include <QString>

namespace Sartorine {

class PrintTexture;

class ButtonStyleBase : public FabricShape2D {
public:
    ButtonStyleBase();

    void DeselectAndClearFlagA() override;
    void SetFlagA() override;
    bool GetFlagA() override;

    bool styleFlagA = true;
    // Distance along the surface normal from a button's attachment point to
    // the style's origin, millimetres.
    float heightOffset = 0.0f;
    // Full path of the hole image (hole styles only).
    QString textureFile;
};

class ButtonHeadStyle : public ButtonStyleBase {
public:
    ButtonHeadStyle() = default;
};

// Its print texture carries the hole image that every hole made from it
// copies; a style whose image is missing or unreadable has none.
class ButtonHoleStyle : public ButtonStyleBase {
public:
    ButtonHoleStyle() = default;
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
