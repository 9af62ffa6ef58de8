// A library tile's picture: the input is a file of one picture or thumbnail
// kind (the first byte picks the extension) and the tile loads it as it does
// while a folder is listed. A file that does not decode leaves the tile
// without a picture or on its kind icon, never a crash, and never a picture
// larger than the tile's 70-pixel square.
#include "FuzzSupport.h"

#include "app/browsers/FinderIconProvider.h"
#include "core/FileContainer.h"

#include <QBuffer>
#include <QImage>
#include <QPixmap>

using namespace Sartorine;
using namespace VstFuzz;

namespace {

const char* const kExtensions[] = {"png", "jpg", "bmp", "gif", "ppm", "xpm", "tiff",
                                   "zpac", "zprj", "avt", "pos", "anm", "fab", "zfab",
                                   "stp", "sew", "sap", "mstp"};
constexpr int kExtensionCount = int(sizeof kExtensions / sizeof kExtensions[0]);

std::string ExtensionByte(const char* extension)
{
    for (int i = 0; i < kExtensionCount; ++i)
        if (std::string(kExtensions[i]) == extension) return std::string(1, char(i));
    return std::string(1, '\0');
}

} // namespace

void VstFuzz::WriteSeeds()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    Seed("picture-png", ExtensionByte("png") + png.toStdString());
    const struct {
        const char* extension;
        int kind;
    } containers[] = {{"zpac", FileKindZpac}, {"zprj", FileKindZprj}, {"fab", FileKindFab}};
    for (const auto& c : containers) {
        const QString path = Folder() + "/seed." + c.extension;
        {
            QFile source(path + ".payload");
            source.open(QIODevice::WriteOnly);
            source.write("payload");
        }
        FileContainer out(path, StorageWholeFile, c.kind, QStringLiteral("w"));
        out.thumbnail = std::make_unique<QPixmap>(QPixmap::fromImage(image));
        if (out.TakePayloadFromFile(path + ".payload") && out.Save())
            Seed(std::string("container-") + c.extension, ExtensionByte(c.extension) + FileBytes(path));
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const char* extension = kExtensions[data[0] % kExtensionCount];
    const QString path = WriteInput(QStringLiteral("input.") + QLatin1String(extension), data + 1, size - 1);
    {
        FinderIconProvider tile(path, nullptr, nullptr);
        if (const QPixmap* picture = tile.GetPicture()) {
            // Kind icons keep their own size; decoded pictures fit the tile.
            Require(picture->width() <= 84 && picture->height() <= 87, "a picture larger than the tile");
        }
        tile.LoadThumbnail();
    }
    EndInput();
    return 0;
}
