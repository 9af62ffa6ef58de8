#include "sewing/MultiStitchProperty.h"

#include "core/Failure.h"
#include "core/RecordStream.h"
#include "core/Utility.h"
#include "graphics/Texture.h"
#include "document/Library.h"
#include "sewing/PresetArchive.h"
#include "sewing/PuckeringProperty.h"
#include "sewing/SewingStyleStitchProperty.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

namespace Sartorine {

namespace {

// Smallest records: a stitch entry is at least its two texts, the material
// and its fixed fields; a puckering at least its two texts and nine values.
constexpr uint64_t kMinStitchRecordBytes = 4 + 4 + 4 + 5 * 4 + 1;
constexpr uint64_t kMinPuckeringRecordBytes = 4 + 4 + 9 * 4;

void CopyStitch(SewingStyleStitchProperty& to, const SewingStyleStitchProperty& from)
{
    if (&to == &from) return;
    to.StitchProperty::CopyFrom(from);
    static_cast<Element&>(to) = static_cast<const Element&>(from);
}

SewingStyleStitchProperty* CloneStitch(const SewingStyleStitchProperty* from)
{
    auto* s = new SewingStyleStitchProperty;
    if (from) CopyStitch(*s, *from);
    return s;
}

PuckeringProperty* ClonePuckering(const PuckeringProperty* from)
{
    auto* p = new PuckeringProperty(QString());
    p->kind = KindPuckeringProperty;
    if (from) {
        p->CopyFrom(*from);
        p->kind = from->kind;
    }
    return p;
}

// `to` takes `from`'s entries: each kept one copied in place, a missing one
// cloned, one left over (or where `from` has none) deleted.
template <class T, class Copy, class Clone>
void AssignMultiStitchEntries(std::vector<T*>& to, const std::vector<T*>& from, Copy copy, Clone clone)
{
    for (size_t i = from.size(); i < to.size(); ++i) delete to[i];
    to.resize(from.size(), nullptr);
    for (size_t i = 0; i < from.size(); ++i) {
        if (!from[i]) {
            delete to[i];
            to[i] = nullptr;
        } else if (to[i]) {
            copy(*to[i], *from[i]);
        } else {
            to[i] = clone(from[i]);
        }
    }
}

// Lists of the same length whose entries are equal or both missing.
template <class T, class Equal>
bool SameEntries(const std::vector<T*>& a, const std::vector<T*>& b, Equal equal)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!a[i] || !b[i]) {
            if (a[i] || b[i]) return false;
        } else if (!equal(*a[i], *b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

MultiStitchProperty::MultiStitchProperty()
{
    InitDefaults();
    Init(QString());
}

MultiStitchProperty::MultiStitchProperty(const MultiStitchProperty& other) : Element()
{
    InitDefaults();
    name = other.name;
    presetIndex = other.presetIndex;
    stitches.reserve(other.stitches.size());
    for (const SewingStyleStitchProperty* s : other.stitches) stitches.push_back(CloneStitch(s));
    puckerings.reserve(other.puckerings.size());
    for (const PuckeringProperty* p : other.puckerings) puckerings.push_back(ClonePuckering(p));
    if (other.thumbnail) thumbnail = new QPixmap(*other.thumbnail);
}

MultiStitchProperty::MultiStitchProperty(MultiStitchProperty&& other) noexcept : Element()
{
    InitDefaults();
    name = other.name;
    presetIndex = other.presetIndex;
    TakeEntries(other);
}

MultiStitchProperty& MultiStitchProperty::operator=(const MultiStitchProperty& other)
{
    if (&other == this) return *this;
    name = other.name;
    presetIndex = other.presetIndex;
    // The other's entries, as many as it has: the common ones copied in
    // place (pages and records name them), the rest made or let go.
    AssignMultiStitchEntries(stitches, other.stitches, CopyStitch, CloneStitch);
    AssignMultiStitchEntries(puckerings, other.puckerings,
                  [](PuckeringProperty& to, const PuckeringProperty& from) { to.CopyFrom(from); },
                  ClonePuckering);
    delete thumbnail;
    thumbnail = other.thumbnail ? new QPixmap(*other.thumbnail) : nullptr;
    return *this;
}

MultiStitchProperty::~MultiStitchProperty() { Clear(); }

void MultiStitchProperty::InitDefaults()
{
    kind = KindMultiStitchProperty;
    presetIndex = 0;
    name.clear();
    stitches.clear();
    puckerings.clear();
    thumbnail = nullptr;
}

void MultiStitchProperty::Init(const QString& presetName)
{
    name = presetName;
    const QString source = GetApplicationFolder() + "Model/Cloth/NormalMap/windbreaker_inner.jpg";
    for (int i = 0; i < 5; ++i) {
        auto* stitch = new SewingStyleStitchProperty;
        stitches.push_back(stitch);
        auto* puckering = new PuckeringProperty(source);
        puckering->kind = KindPuckeringProperty;
        puckering->lineCount = std::max(stitch->lineCount, 1);
        puckering->lineDistance = static_cast<float>(stitch->lineDistanceIndex);
        puckering->GenerateTexture();
        puckerings.push_back(puckering);
    }
}

void MultiStitchProperty::DeleteEntries()
{
    for (SewingStyleStitchProperty*& s : stitches) delete std::exchange(s, nullptr);
    for (PuckeringProperty*& p : puckerings) delete std::exchange(p, nullptr);
    stitches.clear();
    puckerings.clear();
}

void MultiStitchProperty::TakeEntries(MultiStitchProperty& from)
{
    stitches = std::move(from.stitches);
    puckerings = std::move(from.puckerings);
    from.stitches.clear();
    from.puckerings.clear();
    thumbnail = std::exchange(from.thumbnail, nullptr);
}

void MultiStitchProperty::Clear()
{
    presetIndex = 0;
    name.clear();
    DeleteEntries();
    delete thumbnail;
    thumbnail = nullptr;
}

bool MultiStitchProperty::IsEqual(const MultiStitchProperty& o) const
{
    if (name != o.name || presetIndex != o.presetIndex) return false;
    auto sameStitch = [](const SewingStyleStitchProperty& a, const SewingStyleStitchProperty& b) {
        return a.StitchProperty::IsEqual(b);
    };
    auto samePuckering = [](const PuckeringProperty& a, const PuckeringProperty& b) {
        return a.IsEqual(b);
    };
    return SameEntries(stitches, o.stitches, sameStitch) &&
           SameEntries(puckerings, o.puckerings, samePuckering);
}

SewingStyleStitchProperty* MultiStitchProperty::GetStitchProperty(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= stitches.size()) return nullptr;
    return stitches[static_cast<size_t>(index)];
}

PuckeringProperty* MultiStitchProperty::GetPuckeringProperty(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= puckerings.size()) return nullptr;
    return puckerings[static_cast<size_t>(index)];
}

void MultiStitchProperty::ApplyPresetByIndex(int index)
{
    if (index < 0) return;
    const auto& presets = gLibrary.multiStitchPresets;
    if (presets.empty()) return;
    if (static_cast<size_t>(index) > presets.size()) index = 0;
    *this = presets[static_cast<size_t>(std::max(index - 1, 0))];
    presetIndex = index;
}

QStringList MultiStitchProperty::GetPresetLabels()
{
    QStringList labels;
    for (const MultiStitchProperty& p : gLibrary.multiStitchPresets) labels << p.name;
    return labels;
}

void MultiStitchProperty::CollectTextureFiles(std::set<QString>& files) const
{
    for (const SewingStyleStitchProperty* s : stitches)
        if (s) s->CollectAllTextureFiles(files);
    for (const PuckeringProperty* p : puckerings) {
        if (!p || !p->material || !p->material->FindTextureByType(0)) continue;
        if (!p->texturePath.isEmpty()) files.insert(p->texturePath);
        const QString file = p->material->GetTextureFileName();
        if (!file.isEmpty()) files.insert(file);
    }
}

namespace {
// A pixel count from a record's value, which may be anything: NaN counts as
// 0, and no value goes past what a cast can hold.
int64_t PixelCount(float v)
{
    if (!(v == v)) return 0;
    return static_cast<int64_t>(std::clamp(v, -1.0e9f, 1.0e9f));
}
} // namespace

void MultiStitchProperty::UpdateThumbnail() { RenderThumbnail(36); }

void MultiStitchProperty::RenderThumbnail(int width)
{
    delete thumbnail;
    thumbnail = nullptr;
    if (width < 1) width = 1;
    QImage image(width, 36, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    auto plot = [&image](int x, int y, QRgb colour) {
        if (x >= 0 && y >= 0 && x < image.width() && y < image.height()) image.setPixel(x, y, colour);
    };
    auto rows = [](float v) { return PixelCount(std::min(v, 26.0f) / 26.0f * 36.0f); };
    for (SewingStyleStitchProperty* s : stitches) {
        if (!s || !s->used || s->face == 2) continue;
        Material* material = s->GetMaterial();
        const Vector3 c = material ? material->color : Vector3(1.0f, 1.0f, 1.0f);
        auto channel = [](float v) { return static_cast<int>(std::clamp<int64_t>(PixelCount(v * 255.0f), 0, 255)); };
        const QRgb colour = qRgba(channel(c.x), channel(c.y), channel(c.z), 255);

        int64_t o = rows(s->GetOffsetInDisplayUnit());
        int64_t l = rows(s->GetLineDistanceInDisplayUnit());
        const int64_t m = std::max<int64_t>(s->lineCount, 1);
        while (o + m * l > 36) {
            o = std::max<int64_t>(static_cast<int64_t>(o / 1.2), 1);
            l = static_cast<int64_t>(l / 1.2);
        }
        // Lines beyond the picture's height draw nothing.
        const int64_t lines = std::min<int64_t>(m, 37);

        if (s->IsDashedKind()) {
            int64_t dash = PixelCount(std::min(s->GetLengthInDisplayUnit(), 26.0f) / 26.0f * width);
            int64_t gap = PixelCount(std::min(s->GetSpaceInDisplayUnit(), 26.0f) / 26.0f * width);
            int64_t n = 1;
            if (dash >= 1 && gap >= 0) {
                n = width / (dash + gap);
                while (n < 2 && dash + gap > 0) {
                    dash = static_cast<int64_t>(dash / 1.2);
                    gap = static_cast<int64_t>(gap / 1.2);
                    n = dash + gap > 0 ? width / (dash + gap) : 1;
                }
            }
            for (int64_t k = 0; k < lines; ++k) {
                const int64_t row = 35 - o - k * l;
                if (row < 0 || row >= 36) continue;
                for (int64_t i = 1; i <= n; ++i)
                    for (int64_t j = 0; j < dash; ++j) {
                        const int64_t x = std::max<int64_t>(width - (i * (dash + gap) + j), 0);
                        plot(static_cast<int>(x), static_cast<int>(row), colour);
                    }
            }
            continue;
        }

        Texture* colourTexture = material ? material->FindTextureByType(0) : nullptr;
        const QString file = colourTexture ? colourTexture->GetFilePath() : QString();
        if (file.isEmpty() || !QFileInfo(file).isFile()) continue;
        const QImage picture(file);
        if (picture.isNull() || picture.width() < 1 || picture.height() < 1) continue;
        const float stored = s->GetStoredOffsetInDisplayUnit();
        int64_t e = stored > 0.0f
                        ? PixelCount(s->GetStitchThicknessInDisplayUnit() * o / stored)
                        : 0;
        e = std::clamp<int64_t>(e, 0, 1000);
        const int tileHeight = static_cast<int>(std::max<int64_t>(e, 10));
        const int tileWidth =
            static_cast<int>(std::max<int64_t>(e * picture.width() / picture.height(), 6));
        QImage tile(tileWidth, tileHeight, QImage::Format_ARGB32);
        tile.fill(Qt::transparent);
        {
            QPainter painter(&tile);
            painter.drawImage(QRect(0, 0, tileWidth, tileHeight), picture);
        }
        for (int y = 0; y < tileHeight; ++y)
            for (int x = 0; x < tileWidth; ++x) {
                const QRgb p = tile.pixel(x, y);
                if (qAlpha(p) != 0) tile.setPixel(x, y, qRgba(qRed(colour), qGreen(colour), qBlue(colour), qAlpha(p)));
            }
        for (int64_t k = 0; k < lines; ++k) {
            const int64_t top = 36 - tileHeight - o - k * (l + tileHeight);
            if (top >= 36 || top + tileHeight <= 0) continue;
            for (int x0 = 0; x0 < width; x0 += tileWidth)
                for (int y = 0; y < tileHeight; ++y)
                    for (int x = 0; x < tileWidth; ++x) {
                        const QRgb p = tile.pixel(x, y);
                        if (qAlpha(p) != 0) plot(x0 + x, static_cast<int>(top + y), p);
                    }
        }
    }
    thumbnail = new QPixmap(QPixmap::fromImage(image));
}

bool MultiStitchProperty::Write(FILE* file) const
{
    if (!file) return false;
    RecordWriter out(file);
    bool ok = WriteStringToFile(file, name);
    out.WriteI32(static_cast<int32_t>(stitches.size()));
    for (const SewingStyleStitchProperty* s : stitches)
        ok = (s ? s->Write(file) : SewingStyleStitchProperty().Write(file)) && ok;
    out.WriteI32(static_cast<int32_t>(puckerings.size()));
    for (const PuckeringProperty* p : puckerings)
        ok = (p ? p->Write(file) : PuckeringProperty(QString()).Write(file)) && ok;
    return ok && out.Ok();
}

bool MultiStitchProperty::Read(FILE* file, const QString& folder, unsigned version)
{
    if (!file) return false;
    RecordReader in(file);
    QString readName;
    if (!ReadStringFromFile(file, readName)) return false;
    int32_t count = 0;
    if (!in.ReadI32(count) || count < 0 || !in.CanHold(static_cast<uint64_t>(count), kMinStitchRecordBytes))
        return false;
    std::vector<std::unique_ptr<SewingStyleStitchProperty>> readStitches;
    for (int32_t i = 0; i < count; ++i) {
        auto s = std::make_unique<SewingStyleStitchProperty>();
        if (!s->Read(file, folder, version)) return false;
        readStitches.push_back(std::move(s));
    }
    if (!in.ReadI32(count) || count < 0 ||
        !in.CanHold(static_cast<uint64_t>(count), kMinPuckeringRecordBytes))
        return false;
    std::vector<std::unique_ptr<PuckeringProperty>> readPuckerings;
    for (int32_t i = 0; i < count; ++i) {
        auto p = std::make_unique<PuckeringProperty>(QString());
        if (!p->Read(file, folder, version)) return false;
        p->kind = KindPuckeringProperty;
        readPuckerings.push_back(std::move(p));
    }
    Clear();
    name = readName;
    for (auto& s : readStitches) stitches.push_back(s.release());
    for (auto& p : readPuckerings) puckerings.push_back(p.release());
    UpdateThumbnail();
    return true;
}

void MultiStitchProperty::SavePresetFile(const QString& path)
{
    std::set<QString> pictures;
    CollectTextureFiles(pictures);
    const QPixmap preview = thumbnail ? *thumbnail : QPixmap();
    SavePresetArchive(
        path, MultiStitchPresetKind, [this](FILE* f) { return Write(f); }, pictures, preview);
}

bool MultiStitchProperty::LoadPreset(const QString& path)
{
    MultiStitchProperty loaded(*this);
    auto read = [&loaded](const PresetEntry& e) { return loaded.Read(e.file, e.folder, e.version); };
    bool recordRead = false;
    const bool result = LoadPresetArchive(path, MultiStitchPresetKind, read, {}, &recordRead);
    if (recordRead) {
        // The read entries replace this property's whole lists.
        Clear();
        name = loaded.name;
        TakeEntries(loaded);
    }
    return result;
}

} // namespace Sartorine
