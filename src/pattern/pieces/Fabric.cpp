#include "pattern/pieces/Fabric.h"

#include "cloth/ClothController.h"
#include "editor/PatternEditor.h"
#include "graphics/Texture.h"
#include "pattern/pieces/Pattern.h"
#include "scene/Library.h"

namespace Sartorine {

Fabric::Fabric() { InitDefaults(); }

Fabric::Fabric(const QString& fabricName)
{
    InitDefaults();
    name = fabricName;
    UpdateFaceMaterialNames();
}

void Fabric::InitDefaults()
{
    kind = KindFabric;
    name = QStringLiteral("Fabric%1").arg(id);
    text1.clear();
    text2.clear();
    text3.clear();
    filePath.clear();
    basicFlag = false;
    live = true;
    usedBySelected = false;
    inUse = false;
    privateFlag = false;
}

Material* Fabric::GetMaterial(int face)
{
    FaceMaterial* stored = face == 1 ? back : (face == 2 ? side : front);
    return stored ? stored : front;
}

void Fabric::DeselectAndClearFlagA()
{
    Deselect();
    live = false;
}

void Fabric::SetFlagA() { live = true; }
bool Fabric::GetFlagA() { return live; }
void Fabric::SetFlagAValue(bool value) { live = value; }
bool Fabric::GetFlagC() { return usedBySelected; }
void Fabric::SetFlagDValue(bool value) { inUse = value; }

void Fabric::UpdateFaceMaterialNames()
{
    if (Material* m = GetMaterial(0)) m->name = name + "_FRONT";
    if (separateBack)
        if (Material* m = GetMaterial(1)) m->name = name + "_BACK";
    if (separateSide)
        if (Material* m = GetMaterial(2)) m->name = name + "_SIDE";
}

namespace {

bool SameMaterial(const Material* a, const Material* b)
{
    if (a == b) return true;
    return a && b && a->IsEqual(*b);
}

} // namespace

bool Fabric::IsEqual(const Fabric& other) const
{
    if (this == &other) return true;
    auto* self = const_cast<Fabric*>(this);
    auto* them = const_cast<Fabric*>(&other);
    for (int face = 0; face < 3; ++face)
        if (!SameMaterial(self->GetMaterial(face), them->GetMaterial(face))) return false;
    if (!PatternPhysicalProperty::IsEqual(other)) return false;
    if (!basicFlag && filePath != other.filePath) return false;
    for (int face = 0; face < 3; ++face) {
        const Texture* a = self->GetMaterial(face)->FindTextureByType(0);
        const Texture* b = them->GetMaterial(face)->FindTextureByType(0);
        const float angleA = a ? a->angle : 0.0f, angleB = b ? b->angle : 0.0f;
        if (!(angleA == angleB)) return false;
    }
    for (int face = 0; face < 3; ++face) {
        const Texture* a = self->GetMaterial(face)->FindTextureByType(0);
        const Texture* b = them->GetMaterial(face)->FindTextureByType(0);
        const float wa = a ? a->sizeU : 1.0f, wb = b ? b->sizeU : 1.0f;
        const float ha = a ? a->sizeV : 1.0f, hb = b ? b->sizeV : 1.0f;
        if (!(wa == wb) || !(ha == hb)) return false;
    }
    return true;
}

void FabricLibrary::MarkFabricsInUse()
{
    for (Fabric* f : elements)
        if (f) f->SetFlagDValue(false);
    auto mark = [](const PatternList& patterns) {
        for (Pattern* p : patterns)
            if (p)
                if (Fabric* f = p->GetFabric()) f->SetFlagDValue(true);
    };
    if (PatternEditor* editor = gLibrary.GetPatternEditor()) mark(editor->patterns);
    if (gLibrary.currentClothController) mark(gLibrary.currentClothController->patterns);
}

} // namespace Sartorine
