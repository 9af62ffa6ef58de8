/*
 * Does the untemplated work behind property rows: remembers the selected elements, refreshes seams
 * and views after an edit, loads image files as textures, and colours widgets whose values differ.
 * The templates in the header call back into it: ApplyValue writes the values first, then asks
 * FirstIsSewingProperty whether the seams need a refresh, and redraws last.
 */
#include "app/properties/STSubPropertyItemT.h"

#include "app/widgets/STPropertyItem.h"
#include "core/Failure.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "sewing/MultiStitchProperty.h"
#include "sewing/PuckeringProperty.h"
#include "sewing/SeamAllowanceProperty.h"
#include "sewing/SewingStyleProperty.h"
#include "sewing/SewingStyleStitchProperty.h"

#include <QCoreApplication>
#include <QPalette>
#include <QWidget>

namespace Sartorine {

STSubPropertyItemT::STSubPropertyItemT() : mixedColor(QStringLiteral("#D72E1D")) {}

void STSubPropertyItemT::KeepElements(const std::vector<Element*>& list)
{
    // Both lists must stay index for index alike, because Object compares the element found by
    // ids[i] with elements[i]. A null entry therefore still takes a slot, with id 0.
    elements = list;
    ids.clear();
    ids.reserve(list.size());
    for (Element* element : list) ids.push_back(element ? unsigned(element->GetId()) : 0u);
}

void STSubPropertyItemT::ShowOwnerRow(bool show)
{
    if (ownerRow) ownerRow->setVisible(show);
}

// The first entry alone decides for the whole selection. If it has been freed, Object gives null,
// every cast fails and the answer is false.
bool STSubPropertyItemT::FirstIsSewingProperty() const
{
    Element* first = elements.empty() ? nullptr : Object<Element>(0);
    return dynamic_cast<SewingStyleProperty*>(first) || dynamic_cast<MultiStitchProperty*>(first) ||
           dynamic_cast<SewingStyleStitchProperty*>(first) ||
           dynamic_cast<SeamAllowanceProperty*>(first) || dynamic_cast<PuckeringProperty*>(first);
}

void STSubPropertyItemT::RefreshSewing()
{
    if (PatternEditor* editor = gLibrary.GetPatternEditor()) RefreshSeamsAndThickLines(*editor);
    if (MainFrameBase* frame = MainFrame()) frame->ShowSewingStyleSelectionProperties();
}

void STSubPropertyItemT::RedrawViews()
{
    MainFrameBase* frame = MainFrame();
    if (!frame) return;
    if (View2DBase* view = frame->GetView2D()) view->RequestRedraw();
    if (View3DBase* view = frame->GetView3D()) view->RequestRedraw(false);
}

Texture* STSubPropertyItemT::MakeTexture(const QString& path, int textureType)
{
    // The count tells whether the library has already explained the failure: 4 before and 4 after
    // means the user saw nothing, so the message is shown here; 5 after means one is enough.
    const int shown = MessageBoxesShown();
    Texture* texture = gLibrary.AddTextureFromFile(path, QString());
    if (!texture) {
        if (MessageBoxesShown() == shown)
            ShowMessageBox(QCoreApplication::translate("STEditImageT", "The image file cannot be used as a texture."));
        return nullptr;
    }
    texture->type = textureType;
    return texture;
}

bool STSubPropertyItemT::SetTextureFromFile(const std::vector<Material*>& changed,
                                            const std::vector<Material*>& unchanged, const QString& path,
                                            bool record, int textureType, int face)
{
    if (changed.empty() && unchanged.empty()) return false;
    for (Material* m : changed)
        if (!m) {
            // One null entry refuses the whole call before the library is asked, so no material
            // changes.
            stAssert(false, "PropertyGrid/STSubPropertyItemT", 3);
            return false;
        }
    // The file every target already shows: no change, no step.
    if (changed.empty()) return true;
    const int shown = MessageBoxesShown();
    std::vector<Texture*> oldTextures, newTextures;
    // The library takes the face by address, so it gets a local copy.
    int faceIndex = face;
    if (!gLibrary.SetMaterialsTextureFromFile(changed, unchanged, path, record, oldTextures, newTextures,
                                              &faceIndex, textureType)) {
        if (MessageBoxesShown() == shown)
            ShowMessageBox(QCoreApplication::translate("STEditImageT", "The image file cannot be used as a texture."));
        return false;
    }
    if (MainFrameBase* frame = MainFrame()) {
        frame->RefreshFabricList();
        frame->RebuildSewingStyleList();
    }
    return true;
}

void STSubPropertyItemT::SetMixedPalette(QWidget* widget, bool mixed) const
{
    if (!widget) return;
    // A default palette sets no colours of its own, so assigning it also clears an earlier mixed
    // colour.
    QPalette palette;
    if (mixed) {
        palette.setColor(QPalette::Text, mixedColor);
        palette.setColor(QPalette::WindowText, mixedColor);
    }
    widget->setPalette(palette);
}

void STSubPropertyItemT::SetMixedPalette(QWidget* widget, QWidget* second, bool mixed) const
{
    SetMixedPalette(widget, mixed);
    SetMixedPalette(second, mixed);
}

} // namespace Sartorine
