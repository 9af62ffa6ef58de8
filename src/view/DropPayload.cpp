/*
 * Turns the MIME data of a drop into one typed payload. Read tries the program's own item type
 * first, then the sewing-style type, then file URLs, and the first type present decides the
 * outcome. Paths from any source pass through FileIfRegular and numbers through DecimalNumber, so
 * unusable input ends as kind None. The file tests then work on the path that was accepted.
 */
#include "view/DropPayload.h"
#include "view/ViewShared.h"

#include "core/Failure.h"
#include "core/FreeImageBitmap.h"
#include "core/Utility.h"
#include "scene/DrawContext.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <climits>
#include <QMimeData>
#include <QUrl>

namespace Sartorine {

namespace {

DropPayload FileIfRegular(const QString& path)
{
    DropPayload payload;
    const QFileInfo info(path);
    // isFile() is false for folders, so a dropped folder yields an empty payload.
    if (path.isEmpty() || !info.isFile() || !info.exists()) return payload;
    payload.kind = DropPayload::File;
    payload.path = info.absoluteFilePath();
    return payload;
}

// Only digits: no sign, no spaces, within the int range; else -1.
int DecimalNumber(const QString& text)
{
    bool number = false;
    // toUInt alone would also take surrounding spaces or a plus sign, hence the test of each
    // character. 2147483648 parses as a uint but exceeds INT_MAX and gives -1.
    const uint n = text.toUInt(&number, 10);
    bool digits = !text.isEmpty();
    for (const QChar c : text) digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    return number && digits && n <= uint(INT_MAX) ? int(n) : -1;
}

} // namespace

const char* DropPayload::ItemMimeType() { return "application/x-vestoria-item"; }
const char* DropPayload::SewingStyleMimeType() { return "application/x-vestoria-sewing-style"; }

QString DropPayload::Extension() const { return GetFileExtension(path).toLower(); }

bool DropPayload::IsFabricFile() const
{
    const QString extension = Extension();
    return kind == File && (extension == QLatin1String("fab") || extension == QLatin1String("zfab"));
}

bool DropPayload::IsImageFile() const { return kind == File && FreeImageFileType(path, false) != -1; }

bool DropPayload::RefusedInPlacement(const char* context) const
{
    // The mode is compared first, so outside placement the file's type is not looked up at all.
    if (Drawing().workMode != ViewShared::kPlacementWorkMode || !(IsFabricFile() || IsImageFile()))
        return false;
    ShowMessageBoxOfKind(QCoreApplication::translate(context, "Insert Message."), 0);
    return true;
}

DropPayload DropPayload::FromItemText(const QString& text)
{
    // A number wins over a file of the same name: "42" is fabric 42. Text such as "-3" or "12a" is
    // no number and is tried as a path.
    if (const int n = DecimalNumber(text); n >= 0) {
        DropPayload payload;
        payload.kind = FabricNumber;
        payload.fabric = n;
        return payload;
    }
    return FileIfRegular(text);
}

DropPayload DropPayload::Read(const QMimeData& data)
{
    const QString own = QString::fromLatin1(ItemMimeType());
    // Unusable text under this type ends the reading; the URLs are not tried as a fallback.
    if (data.hasFormat(own)) return FromItemText(QString::fromUtf8(data.data(own)));
    const QString style = QString::fromLatin1(SewingStyleMimeType());
    if (data.hasFormat(style)) {
        DropPayload payload;
        payload.sewingStyle = DecimalNumber(QString::fromUtf8(data.data(style)));
        // Bad text leaves kind at None and sewingStyle at -1.
        if (payload.sewingStyle >= 0) payload.kind = SewingStyleNumber;
        return payload;
    }
    if (!data.hasUrls()) return {};
    const QList<QUrl> urls = data.urls();
    // Only the first URL counts here, even if a later one names a usable file; LocalFiles is the
    // way to get them all.
    if (urls.isEmpty() || !urls.first().isLocalFile()) return {};
    return FileIfRegular(urls.first().toLocalFile());
}

QStringList DropPayload::LocalFiles(const QMimeData& data)
{
    QStringList paths;
    if (!data.hasUrls()) return paths;
    for (const QUrl& url : data.urls()) {
        if (!url.isLocalFile()) continue;
        const DropPayload file = FileIfRegular(url.toLocalFile());
        if (file.kind == File) paths << file.path;
    }
    return paths;
}

} // namespace Sartorine
