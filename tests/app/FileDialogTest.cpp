// The file dialog without a presenter: Qt's own dialog (never the platform's)
// starts where it is told, shows the filters, and hands back the chosen path
// and filter; an installed presenter takes its place and gives it back.
#include "ProgramLook.h"

#include "app/dialogs/FileDialog.h"
#include "support/ScriptedFileDialogs.h"
#include "support/TestSeams.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace Sartorine;

namespace {

struct Seen {
    bool found = false;
    bool nonNative = false;
    QString directory;
    QStringList filters;
    QString preselected;
    bool stayedOpen = false;
};

// Answers the first modal file dialog that shows: picks the filter, goes to
// the path's folder and types its name in the name box, as a user does, then
// accepts (or rejects when the path is empty). selectFile would leave the
// name box empty while the dialog still lists the folder in the background,
// and the accept then only opens a folder. A dialog still open on the next
// tick is closed and marked, so the case fails instead of waiting forever.
void AnswerNextDialog(QTimer& timer, Seen& seen, const QString& filter, const QString& path)
{
    QObject::disconnect(&timer, nullptr, nullptr, nullptr);
    QObject::connect(&timer, &QTimer::timeout, [&timer, &seen, filter, path] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        if (seen.found) {
            seen.stayedOpen = true;
            timer.stop();
            dialog->reject();
            return;
        }
        seen.found = true;
        seen.nonNative = dialog->testOption(QFileDialog::DontUseNativeDialog);
        seen.directory = QDir(dialog->directory()).absolutePath();
        seen.filters = dialog->nameFilters();
        seen.preselected = dialog->selectedNameFilter();
        if (path.isEmpty()) {
            timer.stop();
            dialog->reject();
            return;
        }
        // Picked in the kind box with the keys, as a user picks it.
        auto* kinds = dialog->findChild<QComboBox*>("fileTypeCombo");
        if (!filter.isEmpty() && kinds)
            for (int step = 0; step < kinds->count() && kinds->currentText() != filter; ++step)
                QTest::keyClick(kinds, Qt::Key_Down);
        if (!filter.isEmpty()) dialog->selectNameFilter(filter);
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        const QFileInfo info(path);
        if (dialog->fileMode() == QFileDialog::Directory) {
            dialog->setDirectory(info.absoluteFilePath());
            if (name) name->clear();
        } else {
            dialog->setDirectory(info.absolutePath());
            if (name) name->setText(info.fileName());
        }
        static_cast<QDialog*>(dialog)->accept();
    });
    timer.start(5);
}

TEST(FileDialogTest, WithoutPresenterQtsOwnDialogAnswers)
{
    const QString folder = VstTest::MakeScratchFolder();
    const QString file = folder + "/a.zpac";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    const QString filters = "Garment File (*.pac *.zpac *.png);;Project File (*.ZPrj)";
    struct Case {
        FileDialog::Mode mode;
        QString answer; // empty: cancelled
        QString chooseFilter;
        QString expectedPath;
        QString expectedFilter;
    };
    const Case cases[] = {
        {FileDialog::Mode::OpenFile, file, "", file, "Garment File (*.pac *.zpac *.png)"},
        {FileDialog::Mode::OpenFile, "", "", "", "Project File (*.ZPrj)"},
        {FileDialog::Mode::SaveFile, folder + "/b.ZPrj", "Project File (*.ZPrj)",
         folder + "/b.ZPrj", "Project File (*.ZPrj)"},
        // A bare name takes the suffix of the kind chosen when it is saved.
        {FileDialog::Mode::SaveFile, folder + "/c", "", folder + "/c.pac",
         "Garment File (*.pac *.zpac *.png)"},
        {FileDialog::Mode::SaveFile, folder + "/c", "Project File (*.ZPrj)", folder + "/c.ZPrj",
         "Project File (*.ZPrj)"},
        {FileDialog::Mode::SaveFile, folder + "/c.zpac", "", folder + "/c.zpac",
         "Garment File (*.pac *.zpac *.png)"},
        {FileDialog::Mode::Folder, folder, "", folder, ""},
    };
    const FileDialog::Presenter none = FileDialog::SetPresenter({});
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        Seen seen;
        QTimer timer;
        AnswerNextDialog(timer, seen, c.chooseFilter, c.answer);
        QString selected = c.answer.isEmpty() ? "Project File (*.ZPrj)" : QString();
        QString path;
        switch (c.mode) {
        case FileDialog::Mode::OpenFile:
            path = FileDialog::GetOpenFileName(nullptr, "Open File", folder, filters, &selected);
            break;
        case FileDialog::Mode::SaveFile:
            path = FileDialog::GetSaveFileName(nullptr, "Save File", folder, filters, &selected);
            break;
        case FileDialog::Mode::Folder:
            path = FileDialog::GetExistingDirectory(nullptr, "Folder", folder);
            break;
        }
        ASSERT_TRUE(seen.found);
        EXPECT_FALSE(seen.stayedOpen) << "the dialog did not take the answer";
        EXPECT_TRUE(seen.nonNative);
        EXPECT_EQ(seen.directory, QDir(folder).absolutePath());
        if (c.mode != FileDialog::Mode::Folder) {
            EXPECT_EQ(seen.filters, filters.split(";;"));
            if (c.answer.isEmpty()) {
                EXPECT_EQ(seen.preselected, "Project File (*.ZPrj)");
            }
        }
        EXPECT_EQ(QDir::cleanPath(path).toStdString(), QDir::cleanPath(c.expectedPath).toStdString());
        if (c.mode != FileDialog::Mode::Folder && !c.answer.isEmpty()) {
            EXPECT_EQ(selected, c.expectedFilter);
        }
    }
    FileDialog::SetPresenter(none);
}

TEST(FileDialogTest, ScriptedPresenterAnswersAndIsTakenOutAgain)
{
    QString selected = "Garment File (*.pac *.zpac *.png)";
    {
        VstTest::ScriptedFileDialogs dialogs;
        dialogs.Choose("/x/y.ZPrj", "Project File (*.ZPrj)");
        EXPECT_EQ(FileDialog::GetOpenFileName(nullptr, "Open File", "/x/", "a;;b", &selected),
                  "/x/y.ZPrj");
        EXPECT_EQ(selected, "Project File (*.ZPrj)");
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].selectedFilter, "Garment File (*.pac *.zpac *.png)");
        EXPECT_EQ(dialogs.Shown()[0].folder, "/x/");
        // Unscripted: cancelled.
        EXPECT_TRUE(FileDialog::GetExistingDirectory(nullptr, "Folder", "/x/").isEmpty());
    }
    // The previous presenter (none) is back: the next dialog is Qt's own.
    Seen seen;
    QTimer timer;
    AnswerNextDialog(timer, seen, "", "");
    EXPECT_TRUE(FileDialog::GetOpenFileName(nullptr, "Open File", "/", "a (*.a)").isEmpty());
    EXPECT_TRUE(seen.found);
}

// A dialog given no folder starts in the user's documents, or at home when
// there are none: never wherever the program happens to run. A given start
// is kept.
TEST(FileDialogTest, ADialogWithoutAStartFolderStartsInTheDocumentsElseAtHome)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_FALSE(documents.isEmpty());
    const bool hadDocuments = QFileInfo(documents).isDir();
    const auto restore = qScopeGuard([&] {
        if (hadDocuments) QDir().mkpath(documents);
        else QDir(documents).removeRecursively();
    });
    for (const bool withDocuments : {true, false}) {
        SCOPED_TRACE(withDocuments ? "documents" : "no documents");
        if (withDocuments) ASSERT_TRUE(QDir().mkpath(documents));
        else ASSERT_TRUE(QDir(documents).removeRecursively());
        const QString start = withDocuments ? documents + "/" : QDir::homePath() + "/";
        VstTest::ScriptedFileDialogs dialogs;
        FileDialog::GetOpenFileName(nullptr, "Open File", QString(), "a (*.a)");
        FileDialog::GetSaveFileName(nullptr, "Save File", QString(), "a (*.a)");
        FileDialog::GetExistingDirectory(nullptr, "Save Folder", QString());
        FileDialog::GetSaveFileName(nullptr, "Save File", "/x/y.a", "a (*.a)");
        ASSERT_EQ(dialogs.Shown().size(), 4u);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(dialogs.Shown()[size_t(i)].folder.toStdString(), start.toStdString()) << i;
        EXPECT_EQ(dialogs.Shown()[3].folder, "/x/y.a");
    }
}

// In the program's look the detail view's size, type and date columns are
// as wide as what they show: at their first widths the program's font cut
// them ("825...tes", "31 Dec ...3:33:09").
TEST(FileDialogTest, TheDetailViewShowsWholeSizesTypesAndDates)
{
    const VstTest::ProgramLook look;
    const QString folder = VstTest::MakeScratchFolder();
    for (const char* name : {"mannequin.png", "a garment with a long name.zpac"}) {
        QFile f(folder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(825, 'x'));
    }
    {
        FileDialog::Request request{FileDialog::Mode::OpenFile, nullptr, "Open File", folder,
                                    "Garment File (*.pac *.zpac *.png)", QString()};
        QFileDialog dialog(nullptr, request.caption, request.folder, request.filter);
        FileDialog::Prepare(dialog, request);
        dialog.show();
        auto* view = dialog.findChild<QTreeView*>("treeView");
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QModelIndex root = view->rootIndex();
                return view->model()->rowCount(root) == 2 &&
                       !view->model()->index(0, 3, root).data().toString().isEmpty();
            },
            5000));
        QTest::qWait(0);
        const int margin =
            view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        for (int row = 0; row < 2; ++row)
            for (int column = 1; column < 4; ++column) {
                const QModelIndex index = view->model()->index(row, column, view->rootIndex());
                const QString text = index.data().toString();
                const int room = view->visualRect(index).width() - 2 * margin;
                EXPECT_EQ(view->fontMetrics().elidedText(text, Qt::ElideRight, room), text)
                    << column << ": " << text.toStdString() << " in " << room;
            }
    }
}

} // namespace
