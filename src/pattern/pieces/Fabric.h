// Fabric: a named fabric (element kind 34) with front, back and side face
// materials and the physical parameters of the pieces cut from it. Reference
// counted by those pieces; owned by the document store's fabric library.
// FabricLibrary: a list of fabrics, not owning unless its holder says so.
// GUI thread only.
#pragma once

#include "core/Element.h"
#include "core/SuperVector.h"
#include "pattern/pieces/PatternPhysicalProperty.h"
#include "sewing/FaceMaterial.h"

namespace Sartorine {

class Fabric : public Material2D, public PatternPhysicalProperty, public Element {
public:
    Fabric();
    explicit Fabric(const QString& fabricName);

    // The face's material: the one stored for the face, else the front.
    Material* GetMaterial(int face = 0) override;
    void DeselectAndClearFlagA() override;
    void SetFlagA() override;
    bool GetFlagA() override;
    void SetFlagAValue(bool value) override;
    bool GetFlagC() override;
    void SetFlagDValue(bool value) override;

    void InitDefaults();
    QString GetFabricName() const { return name; }
    void UpdateFaceMaterialNames();
    // Faces, physical values, file path (unless basic), texture angles and
    // sizes compared exactly.
    bool IsEqual(const Fabric& other) const;

    bool basicFlag = false;
    QString filePath;
    bool live = true;
    bool usedBySelected = false;
    bool inUse = false;
    bool privateFlag = false;
    bool separateBack = false;
    bool separateSide = false;
};

class FabricLibrary : public ElementVector<Fabric*> {
public:
    explicit FabricLibrary(bool owns = false) : ElementVector<Fabric*>(owns) {}

    // Clears the in-use flag of every listed fabric, then sets it for the
    // fabric of every pattern of the pattern editor and of the current cloth
    // controller.
    void MarkFabricsInUse();
};

} // namespace Sartorine
