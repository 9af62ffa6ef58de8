// TitleFrameHost: what the title frame asks of the main window besides
// MainFrameBase: its window layout restored from the "Status" store, its
// close handling, and its MainFrameBase part. The main window implements it;
// tests use a fake.
#pragma once

class QCloseEvent;
class QSettings;

namespace Sartorine {

class MainFrameBase;

class TitleFrameHost {
public:
    virtual ~TitleFrameHost() = default;

    virtual MainFrameBase* GetMainFrame() = 0;
    // settings is the "Status" store.
    virtual void RestoreWindowLayout(QSettings& settings) = 0;
    // Accepts or ignores the close event.
    virtual void HandleCloseEvent(QCloseEvent* event) = 0;
};

} // namespace Sartorine
