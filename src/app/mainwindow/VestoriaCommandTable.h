// The main window's fixed command connections as data: who sends, which
// signal, who receives and which slot, in the order the receivers of one
// signal must run. Vestoria::ConnectCommandActions walks the rows it makes;
// the rows marked Startup are made next to their widgets while the window is
// built (tool bars, docks, groups, menus) and are listed here so the whole set
// can be checked in one place.
#pragma once

#include <cstddef>

namespace Sartorine {

struct CommandRow {
    enum class Sender {
        Action,      // a form action by object name
        GroupOf,     // the action group of the named action
        Menu,        // a menu by object name
        Dock,        // a dock widget by object name
        Button,      // a push button by object name
        SizeCombo,   // the size combo box of the size tool bar
        Application, // the single-instance application
    };
    enum class Receiver {
        Window,
        Scene3D,
        Scene2D,
        AnimationEditor,
        MeasureTree,
        ToolBar, // the tool bar named by receiverName
        TitleFrame,
        SizingLoader,
        StretchingDialog,
    };
    enum class Made { Here, Startup };

    Sender senderKind;
    const char* sender;
    const char* signal; // normalised signature, no SIGNAL() code
    Receiver receiver;
    const char* receiverName;
    const char* slot; // normalised signature, no SLOT() code
    Made made;
    bool queued = false;
};

const CommandRow* CommandRows(std::size_t* count);

} // namespace Sartorine
