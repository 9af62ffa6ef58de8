/*
 * Builds, copies, compares, stores and draws a sewing style that owns its stitches, its seam
 * allowance and two pictures as plain pointers. A null part means that the style has none, and
 * copying, comparing, writing and drawing all allow for it. Write and Read both go by the parts
 * present and put no marker between them, so a style must have the same parts when it reads a
 * record as the writer had. Read fills temporary parts and swaps them in at the end. The icon and
 * the preset preview are both painted from the stitches' thumbnail and the allowance's type icon
 * over a base picture.
 */
#include "sewing/SewingStyleProperty.h"

#include "core/Utility.h"
#include "core/frame/MainFrameBase.h"
#include "scene/DrawContext.h"
#include "sewing/MultiStitchProperty.h"
#include "sewing/PresetArchive.h"
#include "sewing/SeamAllowanceProperty.h"

#include <QPainter>
#include <QPixmap>

#include <memory>
#include <utility>

namespace Sartorine {

SewingStyleProperty::SewingStyleProperty()
{
    // Must run before Init, which deletes whatever the part pointers hold.
    InitIcon();
    Init(QString());
}

SewingStyleProperty::~SewingStyleProperty() { ReleaseParts(); }

void SewingStyleProperty::InitIcon()
{
    kind = KindSewingStyleProperty;
    delete icon;
    icon = new QPixmap(GetApplicationFolder() + "Model/Cloth/SST_base.png");
    // The pointers are cleared without a delete, so this is for a style that owns no parts or
    // preview yet.
    multiStitch = nullptr;
    seamAllowance = nullptr;
    preview = nullptr;
}

void SewingStyleProperty::Init(const QString& styleName)
{
    name = styleName.isEmpty() ? QStringLiteral("Sewing Style") : styleName;
    text1 = QStringLiteral("SEWINGSTYLE_BASIC");
    text2 = QStringLiteral("SEWINGSTYLE");
    text3.clear();
    kind = KindSewingStyleProperty;
    SetFlagAValue(true);
    SetFlagDValue(false);
    delete multiStitch;
    delete seamAllowance;
    multiStitch = new MultiStitchProperty;
    seamAllowance = new SeamAllowanceProperty;
}

void SewingStyleProperty::CopyFrom(const SewingStyleProperty& other)
{
    if (&other == this) return;
    name = other.name;
    // Assigns into the existing object, so the part keeps its address and pointers to it stay
    // valid.
    if (multiStitch && other.multiStitch && multiStitch != other.multiStitch)
        *multiStitch = *other.multiStitch;
    if (seamAllowance && other.seamAllowance) seamAllowance->CopyFrom(*other.seamAllowance);
    delete icon;
    icon = other.icon ? new QPixmap(*other.icon) : nullptr;
}

void SewingStyleProperty::CopyWhole(const SewingStyleProperty& other)
{
    if (&other == this) return;
    // A part this style lacks is made a copy of the other's, whatever the
    // number of its entries.
    if (!other.multiStitch)
        delete std::exchange(multiStitch, nullptr);
    else if (!multiStitch)
        multiStitch = new MultiStitchProperty(*other.multiStitch);
    if (!other.seamAllowance)
        delete std::exchange(seamAllowance, nullptr);
    else if (!seamAllowance)
        seamAllowance = new SeamAllowanceProperty(*other.seamAllowance);
    // By now each part is present in both styles or in neither, so CopyFrom skips none that
    // matters and adds the name and icon.
    CopyFrom(other);
}

// Each pointer is null before its object is deleted, so a second call, or the destructor after
// Reset, finds nothing to delete twice.
void SewingStyleProperty::ReleaseParts()
{
    delete std::exchange(multiStitch, nullptr);
    delete std::exchange(seamAllowance, nullptr);
    delete std::exchange(icon, nullptr);
    delete std::exchange(preview, nullptr);
}

void SewingStyleProperty::Reset()
{
    // This drops the icon and preview too. UpdateThumbnail below makes the icon again, while the
    // preview stays null until BuildPreviewPixmap; name and flags are kept.
    ReleaseParts();
    multiStitch = new MultiStitchProperty;
    seamAllowance = new SeamAllowanceProperty;
    UpdateThumbnail();
}

// A null source only makes sure that a multi-stitch exists. When the entry counts differ the
// object is replaced, so pointers to the old one must not be kept across this call.
void SewingStyleProperty::SetMultiStitch(const MultiStitchProperty* source)
{
    if (!multiStitch) multiStitch = new MultiStitchProperty;
    if (source && source != multiStitch) {
        // A source with another number of entries is taken whole.
        if (source->stitches.size() == multiStitch->stitches.size() &&
            source->puckerings.size() == multiStitch->puckerings.size()) {
            *multiStitch = *source;
        } else {
            delete multiStitch;
            multiStitch = new MultiStitchProperty(*source);
        }
    }
}

void SewingStyleProperty::SetName(QString styleName)
{
    name = std::move(styleName);
    // The name is stored first, so that the lists refreshed here can show the new one.
    if (MainFrameBase* frame = MainFrame()) frame->RefreshSewingStyleNames();
    Drawing().RedrawViews();
}

bool SewingStyleProperty::IsEqual(const SewingStyleProperty& o) const
{
    if (name != o.name) return false;
    // A part missing on one side makes the styles differ; missing on both sides it counts as
    // equal.
    if (!multiStitch || !o.multiStitch) {
        if (multiStitch || o.multiStitch) return false;
    } else if (!multiStitch->IsEqual(*o.multiStitch)) {
        return false;
    }
    if (!seamAllowance || !o.seamAllowance) return !seamAllowance && !o.seamAllowance;
    return seamAllowance->IsEqual(*o.seamAllowance);
}

bool SewingStyleProperty::Write(FILE* file) const
{
    if (!file) return false;
    bool ok = WriteStringToFile(file, name);
    // The part is written even after an earlier failure, because the call stands before "&& ok";
    // the result still reports that failure.
    if (multiStitch) ok = multiStitch->Write(file) && ok;
    if (seamAllowance) ok = seamAllowance->Write(file) && ok;
    return ok;
}

bool SewingStyleProperty::Read(FILE* file, const QString& folder, unsigned version)
{
    if (!file) return false;
    // ReadName puts the name straight into the member, so the old one is restored until the parts
    // have read too.
    const QString kept = name;
    if (!ReadName(file, version)) return false;
    const QString readName = name;
    name = kept;
    std::unique_ptr<MultiStitchProperty> stitches;
    if (multiStitch) {
        stitches = std::make_unique<MultiStitchProperty>();
        if (!stitches->Read(file, folder, version)) return false;
    }
    std::unique_ptr<SeamAllowanceProperty> allowance;
    if (seamAllowance) {
        allowance = std::make_unique<SeamAllowanceProperty>();
        if (!allowance->Read(file, folder, version)) return false;
    }
    // Nothing below can fail on file data, so name and parts change together.
    name = readName;
    if (stitches) {
        delete multiStitch;
        multiStitch = stitches.release();
    }
    if (allowance) {
        delete seamAllowance;
        seamAllowance = allowance.release();
    }
    return true;
}

void SewingStyleProperty::RebuildIcon(bool refresh)
{
    delete icon;
    icon = new QPixmap(GetApplicationFolder() + "Model/Cloth/SST_base.png");
    if (refresh && multiStitch) multiStitch->UpdateThumbnail();
    // If the base picture did not load there is nothing to paint on, and the icon stays a null
    // pixmap.
    if (icon->isNull()) return;
    QPainter painter(icon);
    // The thumbnail is fitted into 36 by 36 with its proportions kept: one of 72 by 36 is drawn as
    // 36 by 18. The type icon goes to its right, from x 38.
    if (multiStitch && multiStitch->thumbnail && !multiStitch->thumbnail->isNull())
        painter.drawPixmap(0, 0, multiStitch->thumbnail->scaled(36, 36, Qt::KeepAspectRatio));
    if (seamAllowance) {
        const QPixmap typeIcon = seamAllowance->GetTypeIcon();
        if (!typeIcon.isNull())
            painter.drawPixmap(38, 8, typeIcon.scaled(36, 20, Qt::IgnoreAspectRatio));
    }
}

void SewingStyleProperty::UpdateThumbnail() { RebuildIcon(true); }

// The style keeps ownership of the returned pixmap and deletes it on the next call, so callers
// copy it rather than hold the pointer.
QPixmap* SewingStyleProperty::BuildPreviewPixmap()
{
    delete preview;
    preview = new QPixmap(GetApplicationFolder() + "Model/Cloth/SST_File_base.png");
    if (preview->isNull()) return preview;
    QPainter painter(preview);
    if (multiStitch) {
        // This renders into the multi-stitch's own thumbnail, which the list icon also uses;
        // SavePresetFile therefore passes a callback that updates it again.
        multiStitch->RenderThumbnail(72);
        if (multiStitch->thumbnail && !multiStitch->thumbnail->isNull())
            painter.drawPixmap(2, 0, multiStitch->thumbnail->scaled(68, 36, Qt::KeepAspectRatio));
    }
    if (seamAllowance) {
        const QPixmap typeIcon = seamAllowance->GetTypeIcon();
        if (!typeIcon.isNull())
            painter.drawPixmap(2, 44, typeIcon.scaled(68, 18, Qt::IgnoreAspectRatio));
    }
    return preview;
}

bool SewingStyleProperty::SavePresetFile(const QString& path)
{
    std::set<QString> pictures;
    if (multiStitch) multiStitch->CollectTextureFiles(pictures);
    if (seamAllowance) seamAllowance->CollectTextureFiles(pictures);
    QPixmap* made = BuildPreviewPixmap();
    const QPixmap shown = made ? *made : QPixmap();
    return SavePresetArchive(
        path, SewingStylePresetKind, [this](FILE* f) { return Write(f); }, pictures, shown,
        [this] {
            if (multiStitch) multiStitch->UpdateThumbnail();
        });
}

bool SewingStyleProperty::LoadPreset(const QString& path)
{
    auto read = [this](const PresetEntry& e) { return Read(e.file, e.folder, e.version); };
    return LoadPresetArchive(path, SewingStylePresetKind, read);
}

} // namespace Sartorine
