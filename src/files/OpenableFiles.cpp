/*
 * Answers questions about a file from its extension alone, by looking it up in fixed lists; no
 * file is touched. The lists are independent and overlap: "zpac" is a container, opens, has its
 * own icon and has a menu, while "fbx" opens but gets the general icon. A new file type therefore
 * has to be added to each list that should know it.
 */
#include "files/OpenableFiles.h"

#include "core/frame/MainFrameBase.h"

#include <QString>
#include <QStringList>

#include <initializer_list>

namespace Sartorine {

namespace {

bool InSet(const QString& extension, std::initializer_list<const char*> set)
{
    // Whole texts are compared: "JPG" matches "jpg", but "jp" and ".jpg" do not.
    for (const char* e : set)
        if (extension.compare(QLatin1String(e), Qt::CaseInsensitive) == 0) return true;
    return false;
}

} // namespace

bool IsImageFileExtension(const QString& extension)
{
    return InSet(extension,
                 {"bmp", "gif", "jpg", "jpeg", "png", "pbm", "pgm", "ppm", "tiff", "xbm", "xpm"});
}

bool IsContainerFileExtension(const QString& extension)
{
    return InSet(extension, {"zpac", "zprj", "avt", "pos", "anm", "fab", "zfab", "stp", "sew",
                             "sap", "mstp"});
}

bool IsImageFilterExtension(const QString& extension)
{
    // Split once, at the first call, and kept for later ones; doubled spaces in the list leave no
    // empty pattern.
    static const QStringList patterns =
        QString::fromLatin1(ImageFilePatterns).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return patterns.contains(QStringLiteral("*.") + extension, Qt::CaseInsensitive);
}

bool IsOpenableFileExtension(const QString& extension)
{
    // FBX bodies and BVH motions are read by the program too: a drop or a
    // library double click that refused them would leave a readable file
    // reachable only through one menu.
    return InSet(extension, {"amx", "aam", "aama", "avt", "arr", "anm", "cmt", "cmp", "dae", "dxf",
                             "obj", "mdd", "mc",  "mea", "mdl", "zip", "dsn", "mtn", "pc2", "pac",
                             "pos", "pan", "pacx", "stl", "tco", "zpac", "zprj", "sew", "btn", "bth",
                             "fbx", "bvh"});
}

QString GetLibraryIconName(const QString& extension)
{
    static const char* const withIcon[] = {
        "anm", "arr", "avs", "avt", "cmp", "cmt", "fab", "zfab", "mea", "mtn",
        "pac", "pan", "pos", "tco", "zpac", "zprj", "dae", "obj", "dxf", "mdl",
        "dsn", "zip", "mc",  "pc2", "mdd", "stl", "pacx", "amx"};
    // Case counts here, unlike in InSet: "obj" gives "library_img_file_obj.png", "OBJ" the general
    // icon.
    for (const char* e : withIcon)
        if (extension == QLatin1String(e))
            return QStringLiteral("library_img_file_") + extension + QStringLiteral(".png");
    return QStringLiteral("library_img_file_other.png");
}

bool HasLibraryContextMenu(const QString& extension)
{
    return InSet(extension, {"avt", "pacx", "pac", "zpac", "dxf", "dae", "obj", "stl", "mdl",
                             "zip", "dsn"});
}

bool IsCadDesignFileExtension(const QString& extension)
{
    return InSet(extension, {"mdl", "zip", "dsn"});
}

} // namespace Sartorine
