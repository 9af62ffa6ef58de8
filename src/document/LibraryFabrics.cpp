// The document store's fabrics, face textures, dropped images and fabric
// thumbnails.
#include "document/Library.h"

#include "core/Failure.h"
#include "core/DialogMessageBox.h"
#include "core/FreeImageBitmap.h"
#include "core/SelectionSnapshot.h"
#include "core/Utility.h"
#include "editor/PatternEditor.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "graphics/TextureColorChangeHelper.h"
#include "core/frame/MainFrameBase.h"
#include "sewing/MultiStitchProperty.h"
#include "sewing/SewingStyleProperty.h"
#include "sewing/SewingStyleStitchProperty.h"
#include "undo/UnReAddFabric.h"
#include "undo/UnReChangeFaceMaterialTexture.h"
#include "undo/UnReDeleteElementList.h"
#include "undo/UnReDeleteFabric.h"
#include "undo/UnReSetMaterialParameter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace Sartorine {

namespace {

// The add and delete methods below call this twice, before they touch the selection and after they
// have changed it, and hand both results to their undo record.
std::vector<SelectionSnapshot> SelectionNow()
{
    std::vector<SelectionSnapshot> out;
    CollectSelectedElements(out);
    return out;
}

// A missing or unreadable picture gives a null image, which callers test with isNull. The
// conversion to ARGB32 matters to MakeFabricThumbnail, which reads the rows as 32-bit QRgb values.
// As a QPixmap is used on the way, this belongs on the GUI thread.
QImage LoadArgb(const QString& path)
{
    QPixmap pixmap;
    if (!QFileInfo::exists(path) || !LoadImageToPixmap(pixmap, path)) return QImage();
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

void Library::CreateBasicFabric()
{
    auto* fabric = new Fabric;
    // The name is made before the fabric joins the list: with an empty list this gives
    // BASIC_FABRIC, otherwise the next FABRIC_n.
    fabric->name = MakeUniqueFabricName();
    fabric->UpdateFaceMaterialNames();
    fabric->basicFlag = true;
    // This is the store's own reference. ReleaseDefaultFabric gives it back, and TakeDefaultsPlace
    // moves it to the fabric that replaces the default.
    ++fabric->referenceCount;
    AddFabric(fabric, false);
    if (mainFrame) mainFrame->RefreshFabricList();
}

// Takes one more than the largest n among the listed names FABRIC_n. With BASIC_FABRIC, FABRIC_2
// and FABRIC_7 the result is FABRIC_8; BASIC_FABRIC does not count, as its first part is BASIC.
// Gaps are not filled, and a fabric whose flag A is cleared is passed over, so its number can come
// up again.
QString Library::MakeUniqueFabricName() const
{
    if (fabricList.empty()) return QStringLiteral("BASIC_FABRIC");
    int largest = 0;
    for (Fabric* f : fabricList) {
        if (!f || !f->GetFlagA()) continue;
        const QString fabricName = f->GetFabricName();
        if (fabricName.section('_', 0, 0) != QLatin1String("FABRIC")) continue;
        bool ok = false;
        const int n = fabricName.section('_', 1, 1).toInt(&ok, 10);
        if (ok && n > largest) largest = n;
    }
    return QStringLiteral("FABRIC_%1").arg(largest + 1);
}

// Keeps the text if no listed fabric bears exactly that name; otherwise it gets a copy number. An
// empty text falls back to the numbered default names.
QString Library::MakeUniqueFabricNameFrom(const QString& text) const
{
    if (text.isEmpty()) return MakeUniqueFabricName();
    for (Fabric* f : fabricList)
        if (f && f->GetFlagA() && f->GetFabricName() == text) return MakeUniqueCopyName(text);
    return text;
}

// Gives base_(n), with n one above the largest copy number found. For base Denim and the names
// Denim and Denim_(2) the result is Denim_(3). The base may stand anywhere in a name, so longer
// names that contain it count too, which can skip numbers but not repeat one.
QString Library::MakeUniqueCopyName(const QString& base) const
{
    int largest = 0;
    for (Fabric* f : fabricList) {
        if (!f || !f->GetFlagA() || base.isEmpty()) continue;
        const QString fabricName = f->GetFabricName();
        const int first = fabricName.indexOf(base);
        if (first < 0) continue;
        // The text after the first occurrence, up to a second one.
        QString rest = fabricName.mid(first + base.size());
        const int second = rest.indexOf(base);
        if (second >= 0) rest = rest.left(second);
        // For Denim_(2) the rest is _(2); the three cuts leave (2), then 2), then 2. The plain
        // name Denim leaves an empty text, which fails as a number and so does not count.
        const QString number = rest.section('_', 1).section('(', 1).section(')', 0, 0);
        bool ok = false;
        const int n = number.toInt(&ok, 10);
        if (ok && n > largest) largest = n;
    }
    return base + "_(" + QString::number(largest + 1) + ")";
}

// Puts the fabric in both the owning list and the shown one. Neither push checks for duplicates,
// so the fabric must not be in the owning list yet. Without undo the selection stays as it is;
// with undo the new fabric becomes the selection.
void Library::AddFabric(Fabric* fabric, bool withUndo)
{
    if (!fabric) {
        stAssert(false, "Library.cpp", 2017);
        return;
    }
    if (!withUndo) {
        fabricLibrary.push_back(fabric);
        fabricList.push_back(fabric);
        return;
    }
    std::vector<SelectionSnapshot> before = SelectionNow();
    // Copied before the pushes, since the undo record needs the shown list as it was without the
    // new fabric.
    const FabricLibrary previous = fabricList;
    fabricLibrary.push_back(fabric);
    fabricList.push_back(fabric);
    DeselectAll();
    fabric->Select();
    std::vector<SelectionSnapshot> after = SelectionNow();
    if (PatternEditor* editor = GetPatternEditor())
        editor->AddUndo(new UnReAddFabric(editor, previous, {fabric}, std::move(before), std::move(after)));
}

// Adds several fabrics as one undo step and leaves the added ones selected. Null entries are
// skipped.
void Library::AddFabrics(const std::vector<Fabric*>& fabrics)
{
    std::vector<SelectionSnapshot> before = SelectionNow();
    DeselectAll();
    const FabricLibrary previous = fabricList;
    for (Fabric* f : fabrics) {
        if (!f) continue;
        f->Select();
        fabricLibrary.push_back(f);
        fabricList.push_back(f);
    }
    std::vector<SelectionSnapshot> after = SelectionNow();
    if (PatternEditor* editor = GetPatternEditor())
        editor->AddUndo(new UnReAddFabric(editor, previous, fabrics, std::move(before), std::move(after)));
}

// The fabric leaves neither list here. Clearing flag A marks it as deleted, which the name
// searches above respect, and the object stays alive for the undo record. A shown list with fewer
// than two entries is left alone, so the last fabric cannot be deleted this way.
void Library::DeleteFabric(Fabric* fabric)
{
    if (!fabric) {
        stAssert(false, "Library.cpp", 2071);
        return;
    }
    if (fabricList.size() < 2) return;
    std::vector<SelectionSnapshot> before = SelectionNow();
    DeselectAll();
    // Read before the next call clears it, so that the record knows the earlier state.
    const bool listed = fabric->GetFlagA();
    fabric->DeselectAndClearFlagA();
    std::vector<SelectionSnapshot> after = SelectionNow();
    if (PatternEditor* editor = GetPatternEditor())
        editor->AddUndo(new UnReDeleteFabric(editor, fabric, listed, std::move(before), std::move(after)));
}

// Deletes several fabrics as one undo step, again by clearing flag A and not by taking them out of
// the lists. The flags in listed match the fabrics by index.
void Library::DeleteFabrics(const std::vector<Fabric*>& fabrics)
{
    if (fabrics.empty()) return;
    std::vector<SelectionSnapshot> before = SelectionNow();
    std::vector<bool> listed;
    for (Fabric* f : fabrics) {
        if (!f) continue;
        // The selection has to be asked about first, because DeselectAndClearFlagA below ends it.
        if (f->IsSelected() && mainFrame) mainFrame->ClearCurrentFabricIndex();
        listed.push_back(f->GetFlagA());
        f->DeselectAndClearFlagA();
    }
    if (listed.size() != fabrics.size()) {
        stAssert(false, "Library.cpp", 2125);
        return;
    }
    std::vector<SelectionSnapshot> after = SelectionNow();
    if (PatternEditor* editor = GetPatternEditor())
        editor->AddUndo(new UnReDeleteElementList<Fabric>(editor, fabrics, std::move(listed),
                                                          std::move(before), std::move(after)));
}

void Library::ReleaseDefaultFabric()
{
    if (fabricLibrary.empty() || !fabricLibrary[0]) return;
    fabricLibrary[0]->MinusRefer();
    // The purges run from holder to held: fabrics refer to materials, materials to textures,
    // textures to images. In the reverse order, what a purged fabric lets go would stay until some
    // later purge.
    fabricLibrary.DeleteUnreferenced();
    materials.DeleteUnreferenced();
    textures.DeleteUnreferenced();
    images.DeleteUnreferenced();
}

namespace {

// The read element takes the place of the default of its name (the owning
// list's head) while the store's own reference is all that holds the
// default: first in the owning list, in the default's row of the shown one
// (or first), the store's reference moved to it. The replaced default, for
// the caller to purge; null, nothing changed, otherwise.
template <typename T, typename Owning, typename Shown>
T* TakeDefaultsPlace(Owning& owning, Shown& shown, T* read)
{
    if (!read || owning.empty()) return nullptr;
    T* basic = owning[0];
    // A count above one means that something besides the store still uses the default, so it has
    // to stay.
    if (!basic || basic == read || basic->name != read->name || basic->referenceCount > 1)
        return nullptr;
    auto& all = owning.elements;
    const auto at = std::find(all.begin(), all.end(), read);
    if (at == all.end()) return nullptr;
    // Moves the read element to the front and keeps the order of the others: D, A, B, R becomes R,
    // D, A, B. It has to be in the owning list already.
    std::rotate(all.begin(), at, at + 1);
    auto& rows = shown.elements;
    // The element's own row goes first, so that it does not end up shown twice, and the default's
    // row is looked up after that because erasing shifts the rows. A, D, R becomes A, D and then
    // A, R.
    rows.erase(std::remove(rows.begin(), rows.end(), read), rows.end());
    const auto slot = std::find(rows.begin(), rows.end(), basic);
    if (slot != rows.end())
        *slot = read;
    else
        rows.insert(rows.begin(), read);
    ++read->referenceCount;
    basic->DeselectAndClearFlagA();
    basic->MinusRefer();
    return basic;
}

} // namespace

// False means that nothing was changed. On success the old default has lost its last reference and
// is purged here, so pointers to it must not be used afterwards.
bool Library::TakeAsDefaultFabric(Fabric* fabric)
{
    if (!TakeDefaultsPlace(fabricLibrary, fabricList, fabric)) return false;
    fabric->basicFlag = true;
    DeleteUnreferencedFabrics();
    materials.DeleteUnreferenced();
    textures.DeleteUnreferenced();
    images.DeleteUnreferenced();
    return true;
}

bool Library::TakeAsDefaultSewingStyle(SewingStyleProperty* style)
{
    if (!sewingStyles) return false;
    SewingStyleProperty* basic = TakeDefaultsPlace(*sewingStyles, sewingStyleList, style);
    if (!basic) return false;
    // The fixed mark (no delete button) goes with the place.
    if (basic->GetFlagB()) {
        basic->ClearFlagB();
        style->SetFlagB();
    }
    // The purge waits until the old default's mark has been read above, since that style may be
    // deleted here.
    DeleteUnreferencedSewingStyles();
    materials.DeleteUnreferenced();
    textures.DeleteUnreferenced();
    images.DeleteUnreferenced();
    if (mainFrame) mainFrame->RebuildSewingStyleList();
    return true;
}

void Library::ReleaseDefaultSewingStyle(Element* style)
{
    if (!style) return;
    style->MinusRefer();
    DeleteUnreferencedSewingStyles();
    materials.DeleteUnreferenced();
    textures.DeleteUnreferenced();
    images.DeleteUnreferenced();
}

// Gives each changed material its own texture made from the file. The unchanged materials are only
// passed on to the undo record. The two result lists match changed by index, and an old entry is
// null where the material had no texture of that type. If the file cannot be opened, the result
// lists keep their former contents.
bool Library::SetMaterialsTextureFromFile(const std::vector<Material*>& changed,
                                          const std::vector<Material*>& unchanged,
                                          const QString& path, bool withUndo,
                                          std::vector<Texture*>& oldTextures,
                                          std::vector<Texture*>& newTextures, int* face,
                                          int textureType)
{
    if (changed.empty() && unchanged.empty()) return false;
    FILE* probe = std::fopen(path.toLocal8Bit().constData(), "rb");
    if (!probe) return false;
    std::fclose(probe);
    oldTextures.clear();
    newTextures.clear();
    for (Material* m : changed) {
        if (!m) {
            stAssert(false, "Library.cpp", 1848);
            return false;
        }
    }
    // Every texture is made before any material changes, so a file that
    // fails part-way leaves all of them as they were.
    std::vector<Texture*> made;
    for (size_t i = 0; i < changed.size(); ++i) {
        Texture* texture = AddTextureFromFile(path, QString());
        if (!texture) {
            for (Texture* t : made) textures.Remove(t);
            textures.DeleteUnreferenced();
            images.DeleteUnreferenced();
            return false;
        }
        texture->type = textureType;
        made.push_back(texture);
    }
    for (Material* m : changed) {
        Texture* old = m->FindTextureByType(textureType);
        // This extra reference has to be taken before SetTexture replaces the old texture, so that
        // it stays available to the undo record. The new textures get one below for the same
        // reason.
        if (old && withUndo) ++old->referenceCount;
        oldTextures.push_back(old);
    }
    for (size_t i = 0; i < changed.size(); ++i) {
        changed[i]->SetTexture(made[i]);
        // A chosen picture is an image map, also when it is the first map:
        // as a generated one it would give way to the colour texture's.
        if (textureType == 4) changed[i]->normalMapMode = 2;
        if (withUndo) ++made[i]->referenceCount;
        newTextures.push_back(made[i]);
    }
    if (withUndo) {
        PatternEditor* editor = GetPatternEditor();
        auto* record = new UnReChangeFaceMaterialTexture(editor, changed, unchanged, oldTextures,
                                                         newTextures, textureType, face ? *face : 0);
        if (editor)
            editor->AddUndo(record);
        else
            delete record;
    } else {
        std::vector<Fabric*> fabrics;
        CollectFabricsOfMaterials(changed, fabrics);
        for (Fabric* f : fabrics) f->UpdateThumbnail();
    }
    return true;
}

// Appends one entry to each list per matching slot, so found[i] goes with slots[i]. A multi-stitch
// that uses the material in slots 0 and 3 appears twice. Both lists are added to, not cleared, and
// only the front material of a stitch is compared.
void Library::FindMultiStitchesUsingMaterial(const Material* material, std::vector<MultiStitchProperty*>& found,
                                             std::vector<int>& slots) const
{
    if (!material || !sewingStyles) return;
    for (SewingStyleProperty* style : *sewingStyles) {
        MultiStitchProperty* multi = style ? style->multiStitch : nullptr;
        if (!multi) continue;
        for (int slot = 0; slot < 5; ++slot) {
            SewingStyleStitchProperty* stitch = multi->GetStitchProperty(slot);
            if (stitch && stitch->front == material) {
                found.push_back(multi);
                slots.push_back(slot);
            }
        }
    }
}

bool Library::ApplyImageToFabrics(const QString& path, const std::vector<Fabric*>& fabrics, int* face)
{
    std::vector<Material*> toChange;
    std::vector<Material*> unchanged;
    const int wanted = face ? *face : 0;
    for (Fabric* f : fabrics) {
        if (!f) continue;
        // Face 1 is the back, 2 the side and any other value, or no face at all, the front. A
        // fabric without a material of its own for the back or side is changed at its front.
        FaceMaterial* stored = wanted == 1 ? f->back : (wanted == 2 ? f->side : f->front);
        Material* m = stored ? stored : f->front;
        if (!m) {
            stAssert(false, "Library.cpp", 1798);
            return false;
        }
        // A material whose type 0 texture already comes from this path needs no new one. Sorting
        // all materials before the first change also means that a fabric without a front ends the
        // call with nothing altered.
        const Texture* shown = m->FindTextureByType(0);
        if (shown && shown->image && shown->GetFilePath() == path)
            unchanged.push_back(m);
        else
            toChange.push_back(m);
    }
    if (!toChange.empty() || !unchanged.empty()) {
        std::vector<Texture*> oldTextures, newTextures;
        SetMaterialsTextureFromFile(toChange, unchanged, path, true, oldTextures, newTextures, face);
    }
    return true;
}

// The target supplies just its kind: the picture goes to the fabrics of the shapes collected for
// that kind, not to the target's fabric alone. A negative file type means that FreeImage does not
// recognise the picture.
bool Library::DropImageFile(Element* target, const QString& path, int* face)
{
    if (FreeImageFileType(path, false) < 0) return false;
    if (!GetPatternEditor()) {
        stAssert(false, "Library.cpp", 1773);
        return false;
    }
    if (!target) return false;
    std::vector<Element*> selected;
    CollectElementsOfKind(target->kind, selected);
    std::vector<Fabric*> fabrics;
    CollectFabricsOfShapes(selected, fabrics);
    return ApplyImageToFabrics(path, fabrics, face);
}

// The two lists are parallel: faces[i] names the face of fabrics[i]. Pairs without a material are
// left out of both changed and copies, which keeps those two in step for the undo record.
void Library::RemoveFaceTextures(const std::vector<Fabric*>& fabrics, const std::vector<int>& faces)
{
    if (fabrics.size() != faces.size()) {
        stAssert(false, "Library.cpp", 1712);
        return;
    }
    std::vector<Material*> changed;
    std::vector<std::unique_ptr<Material>> copies;
    for (size_t i = 0; i < fabrics.size(); ++i) {
        Material* m = fabrics[i] ? fabrics[i]->GetMaterial(faces[i]) : nullptr;
        if (!m) continue;
        changed.push_back(m);
        copies.push_back(std::make_unique<Material>(*m));
    }
    // Removal is a second pass, after all copies are made. If one material came up twice, copying
    // and removing in a single loop would make its second copy without the texture.
    for (Material* m : changed) m->RemoveTexturesOfType(0);
    for (Fabric* f : fabrics)
        if (f) f->UpdateThumbnail();
    if (mainFrame) mainFrame->RefreshFabricList();
    if (PatternEditor* editor = GetPatternEditor())
        editor->AddUndo(new UnReSetMaterialParameter(editor, changed, std::move(copies), 0));
}

// Returns a new pixmap that the caller owns, or null if the base, the cover or a named texture
// cannot be loaded. An empty texture path is allowed and gives the plain colour on the base
// picture.
QPixmap* Library::MakeFabricThumbnail(const QString& texturePath, const Vector3& colour, bool grey)
{
    const QString folder = GetApplicationFolder();
    const QImage base = LoadArgb(folder + "Model/Cloth/fab_base.png");
    const QImage cover = LoadArgb(folder + "Model/Cloth/fab_cover.png");
    if (base.isNull() || cover.isNull()) return nullptr;
    QImage texture;
    if (!texturePath.isEmpty()) {
        texture = LoadArgb(texturePath);
        if (texture.isNull()) return nullptr;
        // Stretched to the base's size, so the loop below can read the texture at each base pixel
        // without a bounds check. The cover is not scaled, hence its checks on x and y. Greying
        // comes before the tint, so the colour still shows.
        texture = texture.scaled(base.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                      .convertToFormat(QImage::Format_ARGB32);
        if (grey) ResourceLibrary::MakeGrey(texture);
    }
    QImage result(base.size(), QImage::Format_ARGB32);
    const int factors[3] = {ResourceLibrary::ChannelFactor(colour.x),
                            ResourceLibrary::ChannelFactor(colour.y),
                            ResourceLibrary::ChannelFactor(colour.z)};
    for (int y = 0; y < base.height(); ++y) {
        const QRgb* b = reinterpret_cast<const QRgb*>(base.constScanLine(y));
        const QRgb* c = y < cover.height() ? reinterpret_cast<const QRgb*>(cover.constScanLine(y)) : nullptr;
        const QRgb* t = texture.isNull() ? nullptr : reinterpret_cast<const QRgb*>(texture.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < base.width(); ++x) {
            const QRgb coverPixel = (c && x < cover.width()) ? c[x] : 0;
            // There is no blending: a cover pixel with any alpha above zero replaces the result
            // and becomes fully opaque.
            if (qAlpha(coverPixel) != 0) {
                out[x] = qRgba(qRed(coverPixel), qGreen(coverPixel), qBlue(coverPixel), 255);
                continue;
            }
            const int baseChannels[3] = {qRed(b[x]), qGreen(b[x]), qBlue(b[x])};
            const int texChannels[3] = {t ? qRed(t[x]) : 255, t ? qGreen(t[x]) : 255, t ? qBlue(t[x]) : 255};
            int channel[3];
            for (int k = 0; k < 3; ++k)
                channel[k] = std::clamp(texChannels[k] * baseChannels[k] / 255 * factors[k] / 255, 0, 255);
            out[x] = qRgba(channel[0], channel[1], channel[2], 255);
        }
    }
    return new QPixmap(QPixmap::fromImage(result));
}

} // namespace Sartorine
