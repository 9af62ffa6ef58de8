#include "files/OpenableFiles.h"

#include "core/frame/MainFrameBase.h"

#include <QString>

#include <initializer_list>

namespace Sartorine {

bool IsOpenableFileExtension(const QString& extension)
{
    using FK = MainFrameBase::FileKind;
    // A zip is told apart by its entries; by name alone it is a model.
    const int kind = MainFrameBase::GetFileKindFromExtension(QStringLiteral("file.") + extension);
    return kind != int(FK::None) && kind != int(FK::Image) && kind != int(FK::ViewPicture) &&
           kind != int(FK::MultiViewPicture);
}

namespace {

bool InSet(const QString& extension, std::initializer_list<const char*> set)
{
    for (const char* e : set)
        if (extension.compare(QLatin1String(e), Qt::CaseInsensitive) == 0) return true;
    return false;
}

} // namespace

bool IsPictureFileExtension(const QString& extension)
{
    return InSet(extension,
                 {"bmp", "gif", "jpg", "jpeg", "png", "pbm", "pgm", "ppm", "tiff", "xbm", "xpm"});
}

bool IsThumbnailFileExtension(const QString& extension)
{
    return InSet(extension, {"zpac", "zprj", "avt", "pos", "anm", "fab", "zfab", "stp", "sew",
                             "sap", "mstp"});
}

bool IsImageFileExtension(const QString& extension)
{
    return InSet(extension,
                 {"jpg", "jpeg", "png", "bmp", "wbmp", "psd", "ico", "tga", "tif", "tiff",
                  "gif", "mng", "jng", "dds", "hdr", "koa", "lbm", "iff", "pbm", "pcd",
                  "pcx", "pgm", "ppm", "ras", "cut", "xmb", "xpm", "sgi", "g3", "exr",
                  "j2k", "jp2", "pfm", "pict", "pct"});
}

bool IsWorkspaceFileExtension(const QString& extension)
{
    return InSet(extension, {"avt", "pacx", "pac", "zpac", "dxf", "dae", "obj", "stl", "mdl",
                             "zip", "dsn"});
}

bool IsCadFileExtension(const QString& extension)
{
    return InSet(extension, {"mdl", "zip", "dsn"});
}

QString GetLibraryIconFileName(const QString& extension)
{
    static const char* const withIcon[] = {
        "anm", "arr", "avs", "avt", "cmp", "cmt", "fab", "zfab", "mea", "mtn",
        "pac", "pan", "pos", "tco", "zpac", "zprj", "dae", "obj", "dxf", "mdl",
        "dsn", "zip", "mc",  "pc2", "mdd", "stl", "pacx", "amx"};
    for (const char* e : withIcon)
        if (extension == QLatin1String(e))
            return QStringLiteral("library_img_file_") + extension + QStringLiteral(".png");
    return QStringLiteral("library_img_file_other.png");
}

} // namespace Sartorine
