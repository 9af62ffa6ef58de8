// Builds the main window's form from its tables: the window settings, the
// actions with their icons, the central widget, the menus and their entries,
// then every text through the translator.
#include "core/form/VestoriaClass.h"

#include "core/form/FormTables.h"

#include <QAction>
#include <QCoreApplication>
#include <QFont>
#include <QGridLayout>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSizePolicy>

#include <vector>

namespace {

using namespace Sartorine;

const char kContext[] = "VestoriaClass";
const char kResourceRoot[] = ":/Vestoria/Resources/";

QString Tr(const char* key) { return QCoreApplication::translate(kContext, key, nullptr); }

QString ResourceFile(const char* stem, const char* suffix = "")
{
    return QLatin1String(kResourceRoot) + QString::fromUtf8(stem) + QLatin1String(suffix);
}

struct SetFile {
    const char* suffix;
    QIcon::Mode mode;
    QIcon::State state;
};

const SetFile kT4[] = {{"_none.png", QIcon::Normal, QIcon::Off},
                       {"_on.png", QIcon::Normal, QIcon::On},
                       {"_over.png", QIcon::Active, QIcon::Off},
                       {"_onover.png", QIcon::Active, QIcon::On}};
const SetFile kV6[] = {
    {"_Off.png", QIcon::Normal, QIcon::Off},         {"_On.png", QIcon::Normal, QIcon::On},
    {"_Off_Over.png", QIcon::Active, QIcon::Off},    {"_On_Over.png", QIcon::Active, QIcon::On},
    {"_Off_Press.png", QIcon::Selected, QIcon::Off}, {"_On_Press.png", QIcon::Selected, QIcon::On}};
const SetFile kG6[] = {{"_Normal.png", QIcon::Normal, QIcon::Off},
                       {"_Selected.png", QIcon::Normal, QIcon::On},
                       {"_Normal_Over.png", QIcon::Active, QIcon::Off},
                       {"_Selected_Over.png", QIcon::Active, QIcon::On},
                       {"_Normal_Over.png", QIcon::Selected, QIcon::Off},
                       {"_Selected_Over.png", QIcon::Selected, QIcon::On}};

void AddSetFiles(QIcon& icon, const char* stem, const SetFile* files, int count)
{
    for (int i = 0; i < count; ++i)
        icon.addFile(ResourceFile(stem, files[i].suffix), QSize(), files[i].mode, files[i].state);
}

QIcon BuildIcon(const FormIcon& row)
{
    QIcon icon;
    switch (row.set) {
    case FormIconSet::S1:
        icon.addFile(ResourceFile(row.stem), QSize(), QIcon::Normal, QIcon::Off);
        break;
    case FormIconSet::T3: AddSetFiles(icon, row.stem, kT4, 3); break;
    case FormIconSet::T4:
        AddSetFiles(icon, row.stem, kT4, 3);
        if (row.fourthFile)
            icon.addFile(ResourceFile(row.fourthFile), QSize(), QIcon::Active, QIcon::On);
        else
            AddSetFiles(icon, row.stem, kT4 + 3, 1);
        break;
    case FormIconSet::V6: AddSetFiles(icon, row.stem, kV6, 6); break;
    case FormIconSet::G6: AddSetFiles(icon, row.stem, kG6, 6); break;
    case FormIconSet::Files:
        for (int i = row.firstFile; i < row.firstFile + row.fileCount; ++i) {
            const FormIconFile& file = gFormIconFiles[i];
            icon.addFile(ResourceFile(file.file), QSize(), file.mode, file.state);
        }
        break;
    }
    return icon;
}

// Each set of files becomes one QIcon, built at its first use and then
// shared by every action and menu that shows it, in every window of the
// process (a window built again read and decoded every file again). The
// icons go with the application object.
class IconCache {
public:
    static IconCache& Shared()
    {
        if (!shared) {
            shared = new IconCache;
            qAddPostRoutine([] {
                delete shared;
                shared = nullptr;
            });
        }
        return *shared;
    }
    IconCache() : m_icons(kFormIconCount), m_built(kFormIconCount, false) {}
    const QIcon& At(int index)
    {
        if (!m_built[index]) {
            m_icons[index] = BuildIcon(gFormIcons[index]);
            m_built[index] = true;
        }
        return m_icons[index];
    }

private:
    static IconCache* shared;
    std::vector<QIcon> m_icons;
    std::vector<bool> m_built;
};

IconCache* IconCache::shared = nullptr;

void ApplyActionRow(QAction* action, const FormAction& row, IconCache& icons)
{
    if (row.check != FormCheck::No) action->setCheckable(true);
    if (row.check == FormCheck::On) action->setChecked(true);
    if (row.flags & FormAction::Disabled) action->setEnabled(false);
    if (row.icon >= 0) action->setIcon(icons.At(row.icon));
    if (row.flags & FormAction::OwnFont) {
        QFont font;
        font.setKerning(true);
        font.setStyleStrategy(QFont::PreferAntialias);
        action->setFont(font);
    }
    if (row.flags & FormAction::Hidden) action->setVisible(false);
    if (row.flags & FormAction::NoIconInMenu) action->setIconVisibleInMenu(false);
    if (row.flags & FormAction::WidgetShortcut) action->setShortcutContext(Qt::WidgetShortcut);
    if (row.flags & FormAction::ApplicationShortcut)
        action->setShortcutContext(Qt::ApplicationShortcut);
    if (row.flags & FormAction::NoAutoRepeat) action->setAutoRepeat(false);
}

void ApplyWindowSettings(QMainWindow* window)
{
    window->setWindowModality(Qt::NonModal);
    window->setEnabled(true);
    window->resize(1095, 797);
    window->setMouseTracking(true);
    window->setFocusPolicy(Qt::StrongFocus);
    window->setStyleSheet(QString());
    window->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    window->setDocumentMode(false);
    window->setTabShape(QTabWidget::Rounded);
    window->setDockNestingEnabled(true);
    window->setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks |
                           QMainWindow::AllowTabbedDocks);
    window->setUnifiedTitleAndToolBarOnMac(false);
}

} // namespace

namespace Ui {

void VestoriaClass::setupUi(QMainWindow* window)
{
    if (window->objectName().isEmpty()) window->setObjectName(QStringLiteral("VestoriaClass"));
    ApplyWindowSettings(window);

    IconCache& icons = IconCache::Shared();
    for (int i = 0; i < kFormActionCount; ++i) {
        const FormAction& row = gFormActions[i];
        QAction* action = new QAction(window);
        this->*row.member = action;
        action->setObjectName(QLatin1String(row.objectName));
        ApplyActionRow(action, row, icons);
    }

    centralWg = new QWidget(window);
    centralWg->setObjectName(QStringLiteral("centralWg"));
    centralWg->setEnabled(true);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHorizontalStretch(0);
    policy.setVerticalStretch(0);
    policy.setHeightForWidth(centralWg->sizePolicy().hasHeightForWidth());
    centralWg->setSizePolicy(policy);
    gridLayout = new QGridLayout(centralWg);
    gridLayout->setSpacing(6);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    window->setCentralWidget(centralWg);

    myMenuBar = new QMenuBar(window);
    myMenuBar->setObjectName(QStringLiteral("myMenuBar"));
    myMenuBar->setGeometry(QRect(0, 0, 1095, 21));
    myMenuBar->setStyleSheet(QString());
    myMenuBar->setDefaultUp(false);

    // A menu's parent comes before it in the table.
    QMenu* menus[kFormMenuCount];
    for (int i = 0; i < kFormMenuCount; ++i) {
        const FormMenu& row = gFormMenus[i];
        QWidget* parent = row.parent < 0 ? static_cast<QWidget*>(myMenuBar) : menus[row.parent];
        QMenu* menu = new QMenu(parent);
        menus[i] = menu;
        this->*row.member = menu;
        menu->setObjectName(QLatin1String(row.objectName));
        if (row.icon >= 0) menu->setIcon(icons.At(row.icon));
        if (row.flags & FormMenu::Disabled) menu->setEnabled(false);
        if (row.flags & FormMenu::AcceptsDrops) {
            menu->setEnabled(true);
            menu->setAcceptDrops(true);
            menu->setTearOffEnabled(false);
        }
        if (row.geometry.width > 0)
            menu->setGeometry(
                QRect(row.geometry.x, row.geometry.y, row.geometry.width, row.geometry.height));
    }
    window->setMenuBar(myMenuBar);

    for (int i = 0; i < kFormMenuCount; ++i)
        if (gFormMenus[i].parent < 0) myMenuBar->addAction(menus[i]->menuAction());
    for (int i = 0; i < kFormMenuCount; ++i) {
        const FormMenu& row = gFormMenus[i];
        for (int e = row.firstEntry; e < row.firstEntry + row.entryCount; ++e) {
            const FormEntry& entry = gFormEntries[e];
            switch (entry.kind) {
            case FormEntry::Action:
                menus[i]->addAction(this->*gFormActions[entry.index].member);
                break;
            case FormEntry::Separator: menus[i]->addSeparator(); break;
            case FormEntry::Menu: menus[i]->addAction(menus[entry.index]->menuAction()); break;
            }
        }
    }

    retranslateUi(window);
    QMetaObject::connectSlotsByName(window);
}

void VestoriaClass::retranslateUi(QMainWindow* window)
{
    window->setWindowTitle(QString());
    window->setAccessibleName(QString());
    for (int i = 0; i < kFormActionCount; ++i) {
        const FormAction& row = gFormActions[i];
        QAction* action = this->*row.member;
        action->setText(Tr(row.text));
        if (row.shortcut) action->setShortcut(QKeySequence(Tr(row.shortcut)));
        if (row.toolTip) action->setToolTip(Tr(row.toolTip));
        if (row.iconText) action->setIconText(Tr(row.iconText));
    }
    for (int i = 0; i < kFormMenuCount; ++i)
        (this->*gFormMenus[i].member)->setTitle(Tr(gFormMenus[i].title));
}

} // namespace Ui
