// What a drop on the 3D view carries, from outside bytes: the bytes as the
// program's private drag text, as the sewing-style list's drag, as a
// plain-text and HTML drag, and as a URL list. Only a regular file's path,
// a fabric number or a style place ever comes out, and the HTML and plain
// text never do.
#include "FuzzSupport.h"

#include "view/DropPayload.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

using namespace Sartorine;
using namespace VstFuzz;

void VstFuzz::WriteSeeds()
{
    const std::set<QString> files = WriteNamedFiles({"shirt.zpac"});
    for (const QString& path : files) Seed("file-path", path.toUtf8().toStdString());
    Seed("fabric-number", "3");
    Seed("file-url", QUrl::fromLocalFile(*files.begin()).toString().toStdString());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const QString text = QString::fromUtf8(bytes);

    QMimeData own;
    own.setData(QString::fromLatin1(DropPayload::ItemMimeType()), bytes);
    const DropPayload fromOwn = DropPayload::Read(own);
    if (fromOwn.kind == DropPayload::FabricNumber) Require(fromOwn.fabric >= 0, "negative fabric");
    if (fromOwn.kind == DropPayload::File)
        Require(QFileInfo(fromOwn.path).isFile(), "a path that names no regular file");

    QMimeData style;
    style.setData(QString::fromLatin1(DropPayload::SewingStyleMimeType()), bytes);
    const DropPayload fromStyle = DropPayload::Read(style);
    Require(fromStyle.kind == DropPayload::None ||
                (fromStyle.kind == DropPayload::SewingStyleNumber && fromStyle.sewingStyle >= 0),
            "a style drag gave something else or a negative place");

    QMimeData outside;
    outside.setText(text);
    outside.setHtml(text);
    Require(DropPayload::Read(outside).kind == DropPayload::None, "text or HTML was taken");

    QMimeData urls;
    urls.setUrls({QUrl(text)});
    const DropPayload fromUrl = DropPayload::Read(urls);
    Require(fromUrl.kind != DropPayload::FabricNumber, "a URL gave a fabric");
    if (fromUrl.kind == DropPayload::File)
        Require(QFileInfo(fromUrl.path).isFile(), "a URL that names no regular file");
    EndInput();
    return 0;
}
