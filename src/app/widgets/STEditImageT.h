// STEditImageT<C,Texture*>: the texture row of a property page: the
// thumbnail of one texture type of the selected objects' materials, a file
// chooser that loads a new texture and a Delete button. Face-material rows
// write the fabrics' faces (one step), or the stitch materials of the
// multi-stitch properties (one step); plain rows write the selected render
// meshes. A file that gives no texture changes nothing. GUI thread only.
#pragma once

#include "app/properties/STSubPropertyItemT.h"
#include "app/widgets/STEditImage.h"
#include "graphics/MatShape.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "pattern/pieces/Fabric.h"
#include "sewing/MultiStitchProperty.h"
#include "sewing/PuckeringProperty.h"
#include "undo/UnReSetParameter.h"
#include "undo/UnReChangeMeshTextures.h"
#include "undo/UnReSetMaterialParameter.h"
#include "undo/UnReSetStitchProperties.h"

#include <QFile>

#include <memory>
#include <set>

namespace Sartorine {

// Connects the chooser's ImageChanged to its own OnTextureChanged, which picks the kind of target
// from the selection: puckerings, meshes, stitch materials or fabrics. The kept elements are
// shared by all the paths, and each path looks at them again through Object<> casts, so
// SetElements must run before a file or Delete can act on anything. Each Give method makes its
// texture or checks its targets before it changes an object, then refreshes the thumbnail. While a
// handler runs the row does not listen to ImageChanged. The class has no Q_OBJECT, since moc does
// not handle class templates, and so adds no signals of its own.
template <class C, class T = Texture*> class STEditImageT : public STEditImage, public STSubPropertyItemT {
public:
    using Getter = T (C::*)() const;
    using Setter = void (C::*)(T);

    // face: the owning page's face side, read at every use.
    STEditImageT(Setter setter_, Getter getter_, int type, bool faceMaterial, const int* face, const QString& text,
                 QWidget* page)
        : STEditImage(text, page), getter(getter_), setter(setter_), textureType(type),
          faceMaterialFlag(faceMaterial), faceSide(face)
    {
        // Connects through the base's member pointer; OnTextureChanged is virtual, so the call
        // still lands in the override below.
        Listen(true);
    }

    using STEditImage::SetElements;
    // The row counts as mixed when the getters return more than one distinct pointer, null
    // included. Two objects sharing texture A give a set of one and are not mixed; one with A and
    // one without a texture give {A, null}, which is mixed.
    void SetElements(const std::vector<Element*>& list) override
    {
        Listening off(this);
        KeepElements(list);
        std::set<T> distinct;
        for (size_t i = 0; i < elements.size(); ++i)
            if (C* object = Object<C>(i)) distinct.insert((object->*getter)());
        const bool mixed = distinct.size() > 1;
        // isVisible is also false while a parent of the label is hidden; in that case only the
        // thumbnail is marked.
        if (label->isVisible())
            SetMixedPalette(label, lbModif, mixed);
        else
            SetMixedPalette(lbModif, mixed);
        ShowFirstTexture();
    }

    // The order of the tests matters: a puckering is caught first whatever faceMaterialFlag says,
    // then plain rows go to the meshes, and only face rows look for materials and their fabrics. A
    // Give method that returns false has changed nothing, so the handler leaves without a redraw
    // or a TextureChanged.
    void OnTextureChanged(QString path) override
    {
        Listening off(this);
        {
            // Opened only to learn whether the file can be read. The inner block closes it again
            // before the texture code opens the same path.
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) return;
        }
        if (FirstIsPuckering()) {
            if (!GivePuckerings(path)) return;
        } else if (!faceMaterialFlag) {
            if (!GiveMeshes(path)) return;
        } else {
            const std::vector<Material*> materials = CollectMaterials();
            std::vector<Fabric*> fabrics;
            if (!materials.empty()) gLibrary.CollectFabricsOfMaterials(materials, fabrics);
            // A face row whose elements have no material on this side falls back to the meshes.
            // Materials that belong to no fabric are taken as stitch materials.
            if (materials.empty()) {
                if (!GiveMeshes(path)) return;
            } else if (fabrics.empty()) {
                if (!GiveStitchMaterial(path)) return;
            } else {
                GiveFabrics(path, fabrics);
                // GiveFabrics redraws and emits by itself, so going on to the shared end would do
                // both twice.
                return;
            }
        }
        RedrawViews();
        Q_EMIT TextureChanged();
    }

    void OnPushDeleteToolButton() override
    {
        Listening off(this);
        if (FirstIsPuckering()) {
            std::vector<Material*> materials;
            // Puckerings without a material, or without a texture of this type, are left out; if
            // none remain, no step is recorded.
            for (PuckeringProperty* puckering : SelectedPuckerings())
                if (puckering->material && puckering->material->FindTextureByType(textureType))
                    materials.push_back(puckering->material);
            if (!materials.empty()) {
                std::vector<std::unique_ptr<Material>> copies;
                // The copies have to be made before the textures are removed, as they are what
                // undo puts back. They are filled in the order of materials, so copy i belongs to
                // material i.
                for (Material* m : materials) copies.push_back(std::make_unique<Material>(*m));
                for (Material* m : materials) m->RemoveTexturesOfType(textureType);
                if (PatternEditor* editor = gLibrary.GetPatternEditor())
                    editor->AddUndo(new UnReSetMaterialParameter(editor, materials, std::move(copies), updateLevel));
            }
        } else if (!faceMaterialFlag) {
            const std::vector<MatMesh*> meshes = SelectedMeshes();
            // The state is taken before the loop below removes anything; RecordMeshTextures
            // compares it with the meshes afterwards.
            std::vector<UnReChangeMeshTextures::State> before = UnReChangeMeshTextures::Take(meshes);
            for (MatMesh* mesh : meshes) mesh->RemoveTexturesOfType(textureType);
            RecordMeshTextures(meshes, std::move(before));
        } else {
            const std::vector<Material*> materials = CollectMaterials();
            std::vector<Fabric*> fabrics;
            if (!materials.empty()) gLibrary.CollectFabricsOfMaterials(materials, fabrics);
            bool anyBase = false;
            for (Fabric* fabric : fabrics)
                if (Material* m = fabric->GetMaterial(Face()))
                    if (m->FindTextureByType(0)) anyBase = true;
            if (anyBase) {
                std::vector<std::unique_ptr<Material>> copies;
                for (Material* m : materials) copies.push_back(std::make_unique<Material>(*m));
                for (Material* m : materials) m->RemoveTexturesOfType(textureType);
                // The thumbnails are rebuilt after the removal and before the list is refreshed,
                // so that the list can pick up the new pictures.
                for (Fabric* fabric : fabrics) fabric->UpdateThumbnail();
                if (MainFrameBase* frame = MainFrame()) frame->RefreshFabricList();
                if (PatternEditor* editor = gLibrary.GetPatternEditor())
                    editor->AddUndo(new UnReSetMaterialParameter(editor, materials, std::move(copies), 0));
            }
        }
        SetPixmap(nullptr);
        if (FirstIsSewingProperty()) RefreshSewing();
        RedrawViews();
    }

    Getter getter = nullptr;
    Setter setter = nullptr;
    int textureType = 0;
    bool faceMaterialFlag = false;
    bool recordUndo = true;
    const int* faceSide = nullptr;
    int updateLevel = 0;

private:
    // Stops the row listening for the length of a scope. The destructor reconnects on every way
    // out, including the early returns of the handlers; a bare Listen(false) would need a matching
    // call before each return.
    struct Listening {
        explicit Listening(STEditImageT* row) : self(row) { self->Listen(false); }
        ~Listening() { self->Listen(true); }
        STEditImageT* self;
    };
    // Drops the old connection before making a new one, so repeated calls with true leave a single
    // connection and one chosen file is handled once. Disconnecting a handle that was never
    // connected is harmless.
    void Listen(bool on)
    {
        QObject::disconnect(own);
        if (on) own = QObject::connect(this, &STEditImage::ImageChanged, this, &STEditImage::OnTextureChanged);
    }
    // Read through the pointer at each use, so a page that switches its face side need not tell
    // the row. Without a pointer the side is 0.
    int Face() const { return faceSide ? *faceSide : 0; }

    // The materials of the current face side in selection order; elements without one are skipped,
    // so an index here need not match an index in elements.
    std::vector<Material*> CollectMaterials() const
    {
        std::vector<Material*> out;
        for (size_t i = 0; i < elements.size(); ++i)
            if (Element* element = Object<Element>(i))
                if (Material* m = element->GetMaterial(Face())) out.push_back(m);
        return out;
    }
    std::vector<MatMesh*> SelectedMeshes() const
    {
        std::vector<MatMesh*> out;
        for (size_t i = 0; i < elements.size(); ++i)
            if (MatMesh* mesh = Object<MatMesh>(i)) out.push_back(mesh);
        return out;
    }
    // Only the first element decides. A dynamic_cast of null is null, so a missing first element
    // counts as no puckering.
    bool FirstIsPuckering() const { return dynamic_cast<PuckeringProperty*>(Object<Element>(0)) != nullptr; }
    std::vector<PuckeringProperty*> SelectedPuckerings() const
    {
        std::vector<PuckeringProperty*> out;
        for (size_t i = 0; i < elements.size(); ++i)
            if (PuckeringProperty* puckering = Object<PuckeringProperty>(i)) out.push_back(puckering);
        return out;
    }
    // The puckerings of the selected seams take the picture as the source
    // of their generated texture, all in one step that restores each whole.
    bool GivePuckerings(const QString& path)
    {
        // Both early returns come before any change: with no puckering selected, or with a file
        // that gives no texture, the objects stay as they were.
        const std::vector<PuckeringProperty*> puckerings = SelectedPuckerings();
        if (puckerings.empty()) return false;
        Texture* texture = MakeTexture(path, textureType);
        if (!texture) return false;
        std::vector<PuckeringProperty> before;
        before.reserve(puckerings.size());
        // Every puckering gets a copy, even one without a material that the next loop skips, so
        // that before keeps the same length and order as puckerings.
        for (PuckeringProperty* puckering : puckerings) before.push_back(puckering->GetCopy());
        for (PuckeringProperty* puckering : puckerings) {
            if (!puckering->material) continue;
            puckering->material->AddOrReplaceTexture(texture);
            puckering->GenerateTexture();
            if (puckering->kind == KindPuckeringProperty) {
                puckering->texturePath = path;
                puckering->GenerateTexture();
                puckering->GenerateTexture();
            }
        }
        if (PatternEditor* editor = gLibrary.GetPatternEditor()) {
            // The value type of this step is the whole PuckeringProperty: GetCopy reads the state
            // and SetCopy writes it back, so the material, the path and the rest travel together
            // and need no steps of their own.
            editor->AddUndo(new UnReSetParameter<PuckeringProperty, PuckeringProperty>(
                editor, puckerings, std::move(before), &PuckeringProperty::GetCopy, &PuckeringProperty::SetCopy,
                updateLevel));
            RefreshSeamsAndThickLines(*editor);
        }
        if (MainFrameBase* frame = MainFrame()) frame->RebuildSewingStyleList();
        SetPixmap(texture->Thumbnail());
        return true;
    }
    // Takes the first object that is a C and stops there even if its getter returns null. With a
    // first material that has no texture and a second that has one, the thumbnail is empty.
    void ShowFirstTexture()
    {
        Texture* first = nullptr;
        if (FirstIsPuckering()) {
            // The loop is compiled only when C and PuckeringProperty are related by inheritance.
            // For any other C, first stays null and the thumbnail is cleared.
            if constexpr (std::is_base_of_v<C, PuckeringProperty> || std::is_base_of_v<PuckeringProperty, C>)
                for (PuckeringProperty* puckering : SelectedPuckerings())
                    if (C* target = dynamic_cast<C*>(puckering)) {
                        first = (target->*getter)();
                        break;
                    }
            SetPixmap(first ? first->Thumbnail() : nullptr);
            return;
        }
        for (Material* m : CollectMaterials())
            if (C* target = dynamic_cast<C*>(m)) {
                first = (target->*getter)();
                break;
            }
        SetPixmap(first ? first->Thumbnail() : nullptr);
    }
    bool GiveMeshes(const QString& path)
    {
        // Made before the meshes are touched, so a file that cannot be used leaves them and the
        // undo stack alone.
        Texture* texture = MakeTexture(path, textureType);
        if (!texture) return false;
        const std::vector<MatMesh*> meshes = SelectedMeshes();
        // Must come before AddTexture, or the state would already hold the new texture and undo
        // would have nothing to go back to.
        std::vector<UnReChangeMeshTextures::State> before = UnReChangeMeshTextures::Take(meshes);
        for (MatMesh* mesh : meshes) mesh->AddTexture(texture);
        RecordMeshTextures(meshes, std::move(before));
        SetPixmap(texture->Thumbnail());
        return true;
    }
    // One step when the maps of the meshes changed.
    void RecordMeshTextures(const std::vector<MatMesh*>& meshes, std::vector<UnReChangeMeshTextures::State> before)
    {
        // Changed is asked while before is still whole; it is moved into the step only after that.
        // A row with recordUndo off changes the meshes without a step.
        if (!recordUndo || !UnReChangeMeshTextures::Changed(meshes, before)) return;
        if (PatternEditor* editor = gLibrary.GetPatternEditor())
            editor->AddUndo(new UnReChangeMeshTextures(editor, meshes, std::move(before)));
    }
    // A stitch's face material: it alone takes the texture; the multi-stitch
    // properties whose stitches show it get one step.
    bool GiveStitchMaterial(const QString& path)
    {
        // Works from the first selected element alone. If that is not a FaceMaterial, nothing is
        // changed and the caller skips its redraw and signal.
        auto* first = dynamic_cast<FaceMaterial*>(Object<Element>(0));
        if (!first) return false;
        std::vector<MultiStitchProperty*> multis;
        std::vector<int> slots;
        gLibrary.FindMultiStitchesUsingMaterial(first, multis, slots);
        Texture* texture = MakeTexture(path, textureType);
        if (!texture) return false;
        std::vector<MultiStitchProperty> copies;
        // Copied while the material still has its old texture; the step below is built from these
        // copies once the new one is in place.
        for (MultiStitchProperty* multi : multis) copies.push_back(*multi);
        first->AddOrReplaceTexture(texture);
        if (PatternEditor* editor = gLibrary.GetPatternEditor())
            if (!multis.empty()) editor->AddUndo(new UnReSetMultiStitchProperty(editor, multis, copies, true));
        SetPixmap(texture->Thumbnail());
        return true;
    }
    void GiveFabrics(const QString& path, const std::vector<Fabric*>& fabrics)
    {
        // Sorts the fabrics' materials by whether they already show this file. With the chosen
        // path on fabric A and another on fabric B, A's material goes to unchanged and B's to
        // changed. Paths are compared as plain strings, so two spellings of one file count as
        // different.
        std::vector<Material*> changed, unchanged;
        for (Fabric* fabric : fabrics) {
            Material* m = fabric->GetMaterial(Face());
            if (!m) {
                stAssert(false, "STWidget/STEditImageT", 1);
                // Nothing has been written at this point, so leaving here abandons the whole
                // choice and not just this fabric.
                return;
            }
            const Texture* shown = m->FindTextureByType(textureType);
            if (shown && shown->GetFilePath() == path)
                unchanged.push_back(m);
            else
                changed.push_back(m);
        }
        const bool done = SetTextureFromFile(changed, unchanged, path, recordUndo, textureType, Face());
        // The thumbnail is read back from the materials, because SetTextureFromFile gives only a
        // result flag here and no texture. It is thus right after a failure too, when
        // TextureChanged is not sent.
        ShowFirstTexture();
        for (Fabric* fabric : fabrics) fabric->UpdateThumbnail();
        RedrawViews();
        if (done) Q_EMIT TextureChanged();
    }

    // The handle of the row's own connection. Disconnecting by handle leaves other receivers of
    // ImageChanged connected.
    QMetaObject::Connection own;
};

} // namespace Sartorine
