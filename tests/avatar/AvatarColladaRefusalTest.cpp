// A COLLADA body, accessory or prop the reader refuses: the one message the
// user gets names what is wrong with the document, and the avatar stays.
#include "document/AvatarLoading.h"
#include "support/AvatarScene.h"

#include <functional>

using namespace Sartorine;
using namespace VstTest;

using AvatarColladaRefusal = AvatarScene;

TEST_F(AvatarColladaRefusal, TheReadersReasonIsTheOneMessage)
{
    ASSERT_TRUE(LoadModel(Write("plain.obj", ObjGrid(3))));
    ASSERT_TRUE(messages.Shown().empty());
    // A scene reference that leads nowhere.
    std::string text = AvatarBodyDocument();
    text.replace(text.find("url=\"#Scene\""), 12, "url=\"#Lost Scene\"");
    const QString path = Write("lost.dae", text);
    const QString expected = "Failed to load the COLLADA file. The visual scene \"#Lost%20Scene\" the document shows "
                             "is not in it.";
    const struct {
        const char* what;
        std::function<bool()> load;
    } cases[] = {
        {"accessory",
         [&] {
             LoadAccessory(*scene, path, 1.0f, false, 0, 1, 2, false, false, false);
             return false;
         }},
        {"prop", [&] { return LoadSceneProp(*scene, path, 1.0f, false, 0, 1, 2, false, false, false) != nullptr; }},
        {"body", [&] { return LoadModel(path); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t shown = messages.Shown().size();
        EXPECT_FALSE(c.load());
        ASSERT_EQ(messages.Shown().size(), shown + 1);
        EXPECT_EQ(messages.Shown().back().text.toStdString(), expected.toStdString());
        EXPECT_EQ(messages.Shown().back().kind, 2);
        // The body loaded before is still the avatar's.
        ASSERT_TRUE(gLibrary.avatar.root);
        EXPECT_EQ(gLibrary.avatar.root->children.size(), 1u);
        EXPECT_EQ(gLibrary.avatarModelFile.path, dir.filePath("plain.obj"));
    }
}
