// What the window's save suites share: a document with fresh settings and no
// converter, the window of the suite made over it with the document's editor
// as its 2D view's, a garment of two meshed panels, and the release of every
// garment the saves and opens left in the store.
#pragma once

#include "app/mainwindow/ConverterRunner.h"
#include "app/mainwindow/Vestoria.h"
#include "core/VersionInfo.h"
#include "support/DocumentFixture.h"
#include "support/LoadedGarment.h"
#include "support/ScriptedFileDialogs.h"
#include "support/TestSeams.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <memory>

namespace VstTest {

class NoConverter : public Sartorine::ConverterRunner {
public:
    bool IsAvailable() const override { return false; }
    bool Start(const QString&, const QString&) override { return false; }
};

inline QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Window: a Vestoria with a RecordingView2D named recording2D.
template <class Window>
class SaveDocument : public Document {
protected:
    void SetUp() override
    {
        Document::SetUp();
        Sartorine::FillStartupVersionInfo(Sartorine::VersionInfo::Instance());
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, MakeScratchFolder());
        previousConverter = Sartorine::InstallConverter(std::make_unique<NoConverter>());
        Sartorine::GarmentHistory().clear();
        folder = MakeScratchFolder();
        window = std::make_unique<Window>(nullptr, nullptr, nullptr, QString());
        window->recording2D.editor = &editor;
        gLibrary.mainFrame = window.get();
        editor.mainFrame = window.get();
        // In step with 3D: a save's sync step has nothing to do.
        editor.syncFlag = true;
        gLibrary.garmentFile.SetFilePath("NULL");
    }
    void TearDown() override
    {
        ReleaseLoadedGarment(editor, sets);
        editor.mainFrame = nullptr;
        window.reset();
        gLibrary.mainFrame = nullptr;
        Sartorine::InstallConverter(std::move(previousConverter));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
        Document::TearDown();
    }

    // Two panels of a fabric unlike the default one (which would stand in
    // for an equal one on reading), and a change since the last save.
    void MakeGarment()
    {
        Sartorine::Fabric* cotton = NewFabric("Cotton");
        cotton->friction = 0.4f;
        for (float x0 : {-130.0f, 10.0f})
            AddMeshedPanel(editor, cotton, sets, 110, 150, 30.0f, [x0](Sartorine::Vector2 p) {
                return Sartorine::Vector3(x0 + p.x, 300.0f, -p.y);
            });
        window->documentModified = true;
    }

    KeptVersionInfo keptVersion;
    QString previousSettings;
    std::unique_ptr<Sartorine::ConverterRunner> previousConverter;
    std::unique_ptr<Window> window;
    Sartorine::SegmentSetList sets;
    QString folder;
    ScriptedMessages messages;
    ScriptedFileDialogs dialogs;
};

} // namespace VstTest
