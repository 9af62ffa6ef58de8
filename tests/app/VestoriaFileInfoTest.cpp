// The garment information's history line: an ID read from a file is shown
// as it is, placeholders and all.
#include "app/dialogs/DialogFileInfo.h"
#include "pattern/pieces/ClothFileInfo.h"

#include <gtest/gtest.h>

using namespace Sartorine;

TEST(DialogFileInfo, AnIdHoldingPlaceholdersIsShownAsItIs)
{
    ClothFileInfo record;
    record.author = "%3 and %1";
    record.editCount = 0;
    record.formatVersion = 241;
    record.programVersion = "x";
    EXPECT_EQ(DialogFileInfo::HistoryLine(2, record),
              "2 :: ID : %3 and %1   ,ModifCount : 0, FileVersion : 241, ClientVersion : x ");
}
