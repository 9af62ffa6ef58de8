// Every file the program refuses says why and offers no crash report: a
// file it does not read is no crash. One row per reader and way in.
#include "core/Utility.h"
#include "document/AvatarLoading.h"
#include "exchange/AmxFile.h"
#include "exchange/PacxFile.h"
#include "support/AvatarScene.h"

#include <QPixmap>

#include <functional>

using namespace Sartorine;
using namespace VstTest;

using RefusalButtons = AvatarScene;

// Each row is a name and a call into one reader. The loop runs the calls one after another against
// the same message recorder and looks just at what each call added.
TEST_F(RefusalButtons, NoRefusalOffersACrashReport)
{
    // A binary STL: 80 header bytes, a count, one facet of zeros.
    std::string binaryStl(80, 'b');
    // The explicit length 4 matters: built from the bare literal, the string would end at the
    // first zero byte. The facet is 12 floats and a 2-byte attribute, 48 + 2 = 50 bytes, so the
    // file has 80 + 4 + 50 = 134 bytes.
    binaryStl += std::string("\x01\x00\x00\x00", 4) + std::string(50, '\0');
    const QString stl = Write("binary.stl", binaryStl);
    const QString emptyObj = Write("empty.obj", "# nothing\nv 0 0 0\n");
    const QString brokenDae = Write("broken.dae", "<COLLADA><asset></COLLADA>");
    const QString fbx = Write("garbage.fbx", "not an FBX scene at all\n");
    const QString unknown = Write("body.xyz", "v 0 0 0\n");
    // The eight PNG signature bytes are right, but no valid chunk follows, so the file can be
    // recognised as a PNG and still not be decoded.
    const QString picture = Write("cut.png", "\x89PNG\r\n\x1a\n not the rest");
    const QString pacx = Write("broken.pacx", "<PACX><Pattern></PACX>");
    const QString amx = Write("broken.amx", "<AMX><Part></AMX>");
    const struct {
        const char* name;
        std::function<void()> open;
    } rows[] = {
        {"binary STL as avatar", [&] { LoadModel(stl); }},
        {"binary STL as prop",
         [&] { LoadSceneProp(*scene, stl, 1.0f, false, 0, 1, 2, false, false, false); }},
        {"OBJ without faces", [&] { LoadModel(emptyObj); }},
        {"COLLADA not well-formed", [&] { LoadModel(brokenDae); }},
        {"FBX assimp refuses", [&] { LoadFbxAvatar(*scene, fbx, 1.0f, false); }},
        {"unknown extension", [&] { LoadModel(unknown); }},
        {"picture cut short",
         [&] {
             QPixmap pixmap;
             LoadImageToPixmap(pixmap, picture);
         }},
        {"PACX missing", [&] { PacxFile(nullptr, false).Read(dir.filePath("missing.pacx"), QString()); }},
        {"PACX not well-formed", [&] { PacxFile(nullptr, false).Read(pacx, QString()); }},
        {"AMX not well-formed", [&] { AmxFile().Open(amx); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Messages pile up over the rows, so the old count is the index of this row's first
        // message.
        const size_t before = messages.Shown().size();
        row.open();
        // Without this check a row that showed no message would pass, because the loop below would
        // have nothing to visit.
        ASSERT_GT(messages.Shown().size(), before) << "the refusal said nothing";
        for (size_t i = before; i < messages.Shown().size(); ++i) {
            const ShownMessage& shown = messages.Shown()[i];
            SCOPED_TRACE(shown.text.toStdString());
            EXPECT_TRUE(shown.buttons.contains("OK"));
            EXPECT_FALSE(shown.buttons.contains("REPORT CRASH"));
        }
    }
}
