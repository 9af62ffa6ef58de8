// What a file is by its extension: the library browser's picture, thumbnail,
// filter, context-menu and converter sets, the openable set of the drops and
// double clicks, and the kind icon's name.
#include "files/OpenableFiles.h"

#include <QString>

#include <gtest/gtest.h>

using namespace Sartorine;

namespace {

TEST(OpenableFiles, EachExtensionFallsInItsSetsWhateverItsCase)
{
    struct Case {
        const char* extension;
        bool image, container, filter, openable, menu, cad;
    };
    const Case cases[] = {
        {"jpg", true, false, true, false, false, false},
        {"JPG", true, false, true, false, false, false},
        {"Jpg", true, false, true, false, false, false},
        // The filter list holds "*j2k" and "*.xmb": neither j2k nor xbm.
        {"j2k", false, false, false, false, false, false},
        {"xbm", true, false, false, false, false, false},
        {"xmb", false, false, true, false, false, false},
        {"jp2", false, false, true, false, false, false},
        {"psd", false, false, true, false, false, false},
        // Fabrics are containers the views take on their own, not opened.
        {"fab", false, true, false, false, false, false},
        {"zfab", false, true, false, false, false, false},
        {"stp", false, true, false, false, false, false},
        {"ZPRJ", false, true, false, true, false, false},
        {"zpac", false, true, false, true, true, false},
        {"sew", false, true, false, true, false, false},
        {"pacx", false, false, false, true, true, false},
        {"mea", false, false, false, true, false, false},
        {"btn", false, false, false, true, false, false},
        {"mdl", false, false, false, true, true, true},
        {"Zip", false, false, false, true, true, true},
        {"dsn", false, false, false, true, true, true},
        // Bodies and motions open by a drop or a double click as by their commands.
        {"bvh", false, false, false, true, false, false},
        {"FBX", false, false, false, true, false, false},
        // Read through other commands, not by a drop or a double click.
        {"sap", false, true, false, false, false, false},
        {"", false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        const QString e = QString::fromLatin1(c.extension);
        EXPECT_EQ(IsImageFileExtension(e), c.image);
        EXPECT_EQ(IsContainerFileExtension(e), c.container);
        EXPECT_EQ(IsImageFilterExtension(e), c.filter);
        EXPECT_EQ(IsOpenableFileExtension(e), c.openable);
        EXPECT_EQ(HasLibraryContextMenu(e), c.menu);
        EXPECT_EQ(IsCadDesignFileExtension(e), c.cad);
    }
}

TEST(OpenableFiles, TheIconNameTakesTheExtensionAsGiven)
{
    const struct {
        const char* extension;
        const char* icon;
    } cases[] = {
        {"zprj", "library_img_file_zprj.png"},
        {"ZPRJ", "library_img_file_other.png"},
        {"amx", "library_img_file_amx.png"},
        {"avs", "library_img_file_avs.png"},
        {"jpg", "library_img_file_other.png"},
        {"", "library_img_file_other.png"},
        // Named like the others, though no such picture is shipped.
        {"zfab", "library_img_file_zfab.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extension);
        EXPECT_EQ(GetLibraryIconName(QString::fromLatin1(c.extension)), QString::fromLatin1(c.icon));
    }
}

} // namespace
