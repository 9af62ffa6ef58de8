// The tables the form is built from: the actions in creation order, the
// icons they share, the menus in creation order and the entries of each.
// Constant data, read by Ui::VestoriaClass on the GUI thread.
#pragma once

#include "core/form/VestoriaClass.h"

#include <QIcon>

#include <cstdint>

namespace Sartorine {

constexpr int kFormActionCount = 451;
constexpr int kFormMenuCount = 55;
constexpr int kFormEntryCount = 411;
constexpr int kFormIconCount = 103;
constexpr int kFormIconFileCount = 40;

enum class FormCheck : std::uint8_t { No, Off, On };

// How an icon's files are named: a stem plus the suffixes of its set, or a
// list of files with their own modes and states.
enum class FormIconSet : std::uint8_t {
    S1,   // the one file named: Normal, Off
    T3,   // "_none", "_on", "_over": toolbar tools
    T4,   // T3 and "_onover" (or the row's own fourth file)
    V6,   // "_Off", "_On", "_Off_Over", "_On_Over", "_Off_Press", "_On_Press"
    G6,   // "_Normal", "_Selected" and their "_Over" pictures
    Files // gFormIconFiles[firstFile .. firstFile + fileCount)
};

struct FormIconFile {
    const char* file; // below the resource root
    QIcon::Mode mode;
    QIcon::State state;
};

struct FormIcon {
    FormIconSet set;
    const char* stem;       // below the resource root; the whole file name for S1
    const char* fourthFile; // T4: replaces stem + "_onover.png" when set
    std::uint16_t firstFile;
    std::uint16_t fileCount;
};

// One action. Texts are translation keys; a null pointer is a setting the
// row leaves at Qt's default.
struct FormAction {
    enum Flag : std::uint8_t {
        Disabled = 1,
        Hidden = 2,
        NoIconInMenu = 4,
        WidgetShortcut = 8,
        ApplicationShortcut = 16,
        NoAutoRepeat = 32,
        OwnFont = 64 // kerning on, prefer antialiasing
    };
    QAction* Ui::VestoriaClass::*member;
    const char* objectName;
    const char* text;
    const char* shortcut; // portable text
    const char* toolTip;
    const char* iconText;
    FormCheck check;
    std::int16_t icon; // index in gFormIcons, -1: none
    std::uint8_t flags;
};

struct FormEntry {
    enum Kind : std::uint8_t { Action, Separator, Menu };
    Kind kind;
    std::int16_t index; // in gFormActions or gFormMenus
};

struct FormGeometry {
    std::int16_t x, y, width, height; // width 0: not set
};

struct FormMenu {
    enum Flag : std::uint8_t { Disabled = 1, AcceptsDrops = 2 };
    QMenu* Ui::VestoriaClass::*member;
    const char* objectName;
    const char* title;
    std::int16_t parent; // index in gFormMenus, -1: the menu bar
    std::int16_t icon;   // index in gFormIcons, -1: none
    std::uint16_t firstEntry;
    std::uint16_t entryCount;
    FormGeometry geometry;
    std::uint8_t flags;
};

// Unsized here: each table's source checks its length against the count.
extern const FormAction gFormActions[];
extern const FormIcon gFormIcons[];
extern const FormIconFile gFormIconFiles[];
extern const FormMenu gFormMenus[];
extern const FormEntry gFormEntries[];

} // namespace Sartorine
