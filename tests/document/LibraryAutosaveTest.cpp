/*
 * Runs the library's autosave against a frame that records the requested paths instead of writing
 * a file. The tests set lastAutosaveTime back by hand rather than wait, and take their local frame
 * out of gLibrary again before it goes out of scope.
 */
#include "support/DocumentFixture.h"

#include "core/Utility.h"

namespace VstTest {
namespace {

class SavingFrame : public TestFrame {
public:
    bool SaveZpacFile(const QString& path, const QString& thumbnail) override
    {
        saves.push_back(path);
        thumbnails.push_back(thumbnail);
        // Autosave changes the document path only for the length of the save, so it has to be read
        // from inside this call.
        seenDocumentPath = gLibrary.garmentFile.path;
        return true;
    }
    std::vector<QString> saves;
    std::vector<QString> thumbnails;
    QString seenDocumentPath;
};

using Autosave = Document;

TEST_F(Autosave, WritesOnlyAfterThreeMinutesAndRestoresTheDocumentState)
{
    SavingFrame frame;
    RecordingView2D view;
    frame.view2D = &view;
    gLibrary.mainFrame = &frame;
    gLibrary.garmentFile.SetFilePath(QStringLiteral("/home/user/coat.zpac"));
    editor.savedUndoIndex = 4;

    struct Case {
        double millisecondsAgo;
        // The limit is 180000 ms; 179900 leaves 100 ms for a slow run. The writing case comes last
        // because the checks after the loop read its save.
        bool writes;
    } cases[] = {{0.0, false}, {60000.0, false}, {179900.0, false}, {180001.0, true}};
    for (const Case& c : cases) {
        frame.saves.clear();
        gLibrary.lastAutosaveTime = MonotonicMilliseconds() - c.millisecondsAgo;
        gLibrary.Autosave();
        EXPECT_EQ(frame.saves.size(), c.writes ? 1u : 0u) << c.millisecondsAgo;
    }
    ASSERT_EQ(frame.saves.size(), 1u);
    EXPECT_EQ(frame.saves[0], GetAutosaveFolder() + "autosave.zpac");
    EXPECT_EQ(frame.thumbnails[0], GetAutosaveFolder() + "autosave.png");
    EXPECT_EQ(frame.seenDocumentPath, frame.saves[0]);
    EXPECT_EQ(gLibrary.garmentFile.path, "/home/user/coat.zpac");
    EXPECT_EQ(editor.savedUndoIndex, 4);

    // The interval starts again from the save: a second call soon after writes nothing.
    frame.saves.clear();
    gLibrary.Autosave();
    EXPECT_TRUE(frame.saves.empty());
    gLibrary.mainFrame = nullptr;
}

TEST_F(Autosave, WithoutA2DViewNothingIsWrittenButTheClockRestarts)
{
    SavingFrame frame;
    gLibrary.mainFrame = &frame;
    // 200000 ms is past the limit, so only the missing 2D view can stop the save.
    gLibrary.lastAutosaveTime = MonotonicMilliseconds() - 200000.0;
    gLibrary.Autosave();
    EXPECT_TRUE(frame.saves.empty());
    EXPECT_GT(gLibrary.lastAutosaveTime, MonotonicMilliseconds() - 1000.0);
    gLibrary.mainFrame = nullptr;
}

} // namespace
} // namespace VstTest
