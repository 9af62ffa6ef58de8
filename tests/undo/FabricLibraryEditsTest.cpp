// The fabric library's reset and file load as undo steps, and its place and
// selection queries.
#include "support/DocumentFixture.h"
#include "support/TestSeams.h"
#include "sewing/FaceMaterial.h"
#include "undo/UnReFabricLibraryRecords.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace VstTest {
namespace {

// Works on a FabricLibrary of its own holding cotton and silk, so the places 0 and 1 do not depend
// on what the document's library lists.
class FabricLibraryEdits : public DocumentWithFrame<> {
protected:
    void SetUp() override
    {
        DocumentWithFrame::SetUp();
        cotton = NewFabric("Cotton");
        silk = NewFabric("Silk");
        list.push_back(cotton);
        list.push_back(silk);
        folder = MakeScratchFolder();
    }
    int Records(const char* className) const
    {
        int n = 0;
        for (UnReFunction* r : editor.undoStack) n += std::strcmp(r->ClassName(), className) == 0;
        return n;
    }
    UnReFunction* Last() const { return editor.undoStack.back(); }

    Fabric* cotton = nullptr;
    Fabric* silk = nullptr;
    FabricLibrary list;
    QString folder;
};

TEST_F(FabricLibraryEdits, PlacesAndSelectedListedFabrics)
{
    EXPECT_EQ(list.IndexOf(cotton), 0);
    EXPECT_EQ(list.IndexOf(silk), 1);
    Fabric stray("Stray");
    EXPECT_EQ(list.IndexOf(&stray), -1) << "no internal error: private fabrics are unlisted";
    cotton->Select();
    silk->Select();
    silk->SetFlagAValue(false); // deleted, kept for undo
    // Starts with one entry to show that the selected fabrics are appended and the vector is not
    // cleared. Silk is selected too but left out, because its flag A is off.
    std::vector<Fabric*> out{nullptr};
    list.CollectSelected(out);
    EXPECT_EQ(out, (std::vector<Fabric*>{nullptr, cotton}));
}

TEST_F(FabricLibraryEdits, ResetIsOneStepThatKeepsTheNames)
{
    FabricLibrary none;
    none.ResetFabric();
    EXPECT_TRUE(editor.undoStack.empty()) << "nothing reset, nothing recorded";

    cotton->SetDensity(333.0f);
    cotton->front->shininess = 42.0f;
    // Gives silk a separate back with a shininess of its own, so the reset has a face to drop and
    // undo has one to bring back.
    silk->SetSeparateFace(true, 1);
    silk->back->shininess = 9.0f;
    list.ResetFabric();
    ASSERT_EQ(Records("UnReResetFabric"), 1);
    UnReFunction* record = Last();
    // Read after the reset, so the test needs no number for the default density.
    const float defaultDensity = cotton->GetDensity();
    // Looks silk->back up at each call, as reset and undo change it. The ASSERT leaves only this
    // lambda, which still keeps the line after it from reading a null back.
    auto expectBefore = [&] {
        EXPECT_EQ(cotton->GetDensity(), 333.0f);
        EXPECT_EQ(cotton->front->shininess, 42.0f);
        EXPECT_TRUE(silk->separateBack);
        ASSERT_NE(silk->back, nullptr);
        EXPECT_EQ(silk->back->shininess, 9.0f);
    };
    auto expectAfter = [&] {
        EXPECT_EQ(cotton->GetDensity(), defaultDensity);
        EXPECT_NE(cotton->front->shininess, 42.0f);
        EXPECT_FALSE(silk->separateBack);
    };
    expectAfter();
    record->Undo(&editor);
    expectBefore();
    record->Redo(&editor);
    expectAfter();
    record->Undo(&editor);
    expectBefore();
    EXPECT_EQ(cotton->name, QStringLiteral("Cotton"));
    EXPECT_EQ(silk->name, QStringLiteral("Silk"));
}

TEST_F(FabricLibraryEdits, FileLoadedOntoTwoFabricsIsOneStep)
{
    Fabric source("Source");
    source.SetDensity(777.0f);
    source.front->shininess = 64.0f;
    source.front->SetBaseColor(QColor(40, 160, 60));
    const QString path = folder + "/Source.zfab";
    ASSERT_TRUE(source.SaveZfab(path));

    // The face pointers themselves are kept, because undo and redo are expected to swap the whole
    // front objects and not copy values between them.
    FaceMaterial* fronts[2] = {cotton->front, silk->front};
    const float densities[2] = {cotton->GetDensity(), silk->GetDensity()};
    ASSERT_TRUE(list.LoadFabricFile(path, true));
    ASSERT_EQ(Records("UnReLoadFAB"), 1);
    EXPECT_EQ(editor.undoStack.size(), 1u);
    UnReFunction* record = Last();
    // Taken while the file's values are in place, so the redo can be checked to bring back these
    // same objects.
    FaceMaterial* loaded[2] = {cotton->front, silk->front};
    for (Fabric* f : {cotton, silk}) {
        EXPECT_EQ(f->front->shininess, 64.0f);
        // The list's picture is the loaded front's.
        EXPECT_EQ(f->thumbnail.pixel(0, 0), qRgba(40, 160, 60, 255));
    }

    // Undo, redo, undo: the loaded fronts are expected at step 1 only, and the loop ends with the
    // original ones in place.
    for (int step = 0; step < 3; ++step) {
        if (step == 1) record->Redo(&editor);
        else record->Undo(&editor);
        const bool isLoaded = step == 1;
        for (int i = 0; i < 2; ++i) {
            Fabric* f = i == 0 ? cotton : silk;
            EXPECT_EQ(f->front, isLoaded ? loaded[i] : fronts[i]) << step << " " << i;
        }
    }
    EXPECT_EQ(cotton->name, QStringLiteral("Cotton"));
    (void)densities;

    // A damaged file changes nothing and records nothing.
    const QString damaged = folder + "/damaged.zfab";
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Begins with the zip signature but has no archive behind it, so the load fails on the content
    // and not on a missing file.
    file.write("PK\x03\x04 not really");
    file.close();
    ScriptedMessages messages;
    EXPECT_FALSE(list.LoadFabricFile(damaged, true));
    // The one step is the earlier successful load, and cotton still has its original front from
    // the last undo.
    EXPECT_EQ(editor.undoStack.size(), 1u);
    EXPECT_EQ(cotton->front, fronts[0]);
    EXPECT_FALSE(messages.Shown().empty()) << "the reader says what is wrong";
}

} // namespace
} // namespace VstTest
