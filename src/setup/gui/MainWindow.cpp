// The main window: menu, tabs, status box, drops and the File commands.
#include "setup/gui/MainWindow.h"

#include "setup/core/FileMenu.h"
#include "setup/core/GuardedCommand.h"
#include "setup/core/ImportCommand.h"
#include "setup/core/MenuState.h"
#include "setup/core/SaveAndRun.h"
#include "setup/core/SetupServices.h"
#include "setup/core/SetupState.h"
#include "setup/core/ShellTexts.h"
#include "setup/gui/AboutDialog.h"
#include "setup/gui/CommandLineDialog.h"
#include "setup/gui/ConfigureMultipleDialog.h"
#include "setup/gui/DebugWindow.h"
#include "setup/gui/DialogRunner.h"
#include "setup/gui/ExportDialog.h"
#include "setup/gui/FeaturesPage.h"
#include "setup/gui/MenuIds.h"
#include "setup/gui/RegistersTab.h"
#include "setup/gui/ToolTipStyle.h"
#include "setup/gui/ToolTipText.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QHelpEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// One tab's caption and the tip shown over it. BuildPages pairs rows with pages by position, so
// the first row always gets the Features page.
struct TabRow {
    const char* Caption;
    const char* ToolTip;
};

// The order of the rows is the tab order. BuildPages gives the FeaturesPage to the row whose
// address is kTabs[0] and the RegistersTab to every other row.
const TabRow kTabs[] = {
    {"Features", "Browse and change chip settings via a feature list."},
    {"Registers",
     "Configure chip registers.\n__________________________________________________\n"
     "**IMPORTANT NOTE: Experts only! Use extreme caution when editing these registers. Also, "
     "manually entered values may be overridden if you manipulate options on another tab page."},
};

// Texts of the ToolTip Delay submenu. An entry's index is the value stored in g_ToolTipDelayIndex
// and also the offset of its action from kIdFirstDelay, so an index and its menu item always
// match.
const char* const kDelayTexts[] = {"100 ms",   "250 ms",    "500 ms",
                                   "1 second", "2 seconds", "5 seconds"};

// Dialog 101's size: 450 x 400 dialog units of its 8-point font.
constexpr QSize kDialogSize(675, 650);
// What a window manager's frame may take around the window: borders and a title bar.
constexpr QSize kFrameRoom(16, 48);

// The dialog's size, within the screen's available area with room for the frame, so that the
// Diagnostics box is on a small screen too.
QSize FittedSize(const QWidget& window) {
    // A window not yet on any screen gets the full dialog size, unbounded.
    const QScreen* screen = window.screen();
    if (screen == nullptr) {
        return kDialogSize;
    }
    // The size is first clipped to the available area less the frame room, then grown back to the
    // minimum size hint, so the hint wins when both cannot be met. Example: an available area of
    // 1024 x 600 clips 675 x 650 to 675 x 552, unless the hint asks for more.
    return kDialogSize.boundedTo(screen->availableGeometry().size() - kFrameRoom)
        .expandedTo(window.minimumSizeHint());
}

} // namespace

// The order matters. BuildPages runs first because FittedSize reads the minimum size hint that the
// pages' layout gives. The title, the forced empty status and the menu state come last, because
// they need m_StatusBox and every action, and Action returns nullptr before BuildMenu.
MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), m_Status(ChipDefDiagnostics) {
    setObjectName("ORVEXSETUP");
    // Drags are taken by dragEnterEvent and drops by dropEvent, which passes the local files to
    // Configure Multiple.
    setAcceptDrops(true);
    BuildPages();
    BuildMenu();
    resize(FittedSize(*this));
    SetDebugMainWindow(this);
    UpdateMainTitle();
    SetStatusText(kStatusOwnerShell, kStatusForce, "");
    UpdateMenuState();
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildPages() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    m_Tabs = new QTabWidget(central);
    m_Tabs->setObjectName(QString::number(kIdTabs));
    // Both pages report through a StatusText signal carrying a QString. This lambda converts it to
    // std::string so that both pages feed the one StatusBox.
    const auto toStatusBox = [this](std::uint32_t id, std::uint32_t flags, const QString& text) {
        SetStatusText(id, flags, text.toStdString());
    };
    auto* features = new FeaturesPage(m_Tabs);
    connect(features, &FeaturesPage::StatusText, this, toStatusBox);
    auto* registers = new RegistersTab(m_Tabs);
    connect(registers, &RegistersTab::StatusText, this, toStatusBox);
    for (const TabRow& row : kTabs) {
        // The address comparison picks the page: the first row gets features, any later row gets
        // registers.
        QWidget* page =
            &row == &kTabs[0] ? static_cast<QWidget*>(features) : static_cast<QWidget*>(registers);
        const int index = m_Tabs->addTab(page, row.Caption);
        m_Tabs->setTabToolTip(index, row.ToolTip);
    }
    // The filters on the tab bar, the status box and the status box's viewport send their tooltip
    // events to eventFilter. The viewport needs its own filter because events over a scroll area's
    // text arrive at its viewport.
    m_Tabs->tabBar()->installEventFilter(this);
    auto* group = new QGroupBox("Diagnostics", central);
    group->setObjectName(QString::number(kIdDiagnostics));
    auto* groupLayout = new QVBoxLayout(group);
    m_StatusBox = new QPlainTextEdit(group);
    m_StatusBox->setObjectName(QString::number(kIdStatusBox));
    m_StatusBox->setReadOnly(true);
    m_StatusBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_StatusBox->viewport()->installEventFilter(this);
    m_StatusBox->installEventFilter(this);
    groupLayout->addWidget(m_StatusBox);
    // The stretch factors 300 and 81 split spare height between the tabs and the Diagnostics group
    // in that ratio.
    layout->addWidget(m_Tabs, 300);
    layout->addWidget(group, 81);
    setCentralWidget(central);
}

// A null menu puts the action straight on the menu bar. Each action is named by its id and stored
// under it in m_Actions; a repeated id replaces the earlier entry in the map.
QAction* MainWindow::AddAction(QMenu* menu, int id, const QString& text) {
    QAction* action = menu != nullptr ? menu->addAction(text) : menuBar()->addAction(text);
    action->setObjectName(QString::number(id));
    m_Actions.insert(id, action);
    return action;
}

// The command is moved into the lambda once, and every trigger runs that stored function through
// RunGuarded.
void MainWindow::OnTriggered(QAction* action, std::function<void()> command) {
    connect(action, &QAction::triggered, this,
            [command = std::move(command)] { RunGuarded(command); });
}

void MainWindow::BuildMenu() {
    m_FileMenu = menuBar()->addMenu("&File");
    OnTriggered(AddAction(m_FileMenu, kIdOpen, "&Open..."), [this] { OnOpen(); });
    OnTriggered(AddAction(m_FileMenu, kIdSave, "&Save"), [this] { OnSave(); });
    OnTriggered(AddAction(m_FileMenu, kIdSaveAs, "Save &As..."), [this] { OnSaveAs(); });
    m_FileMenu->addSeparator();
    // An empty list opens Configure Multiple with no preset files.
    OnTriggered(AddAction(m_FileMenu, kIdConfigureMultiple, "Configure &Multiple..."),
                [this] { ConfigureFiles({}); });
    m_FileMenu->addSeparator();
    OnTriggered(AddAction(m_FileMenu, kIdExport, "&Export..."), [this] { ShowExport(this); });
    // The window is refreshed only when OnImport reports that the file was taken.
    OnTriggered(AddAction(m_FileMenu, kIdImport, "&Import..."), [this] {
        if (OnImport()) {
            RefreshAfterOpen();
        }
    });
    m_FileMenu->addSeparator();
    OnTriggered(AddAction(m_FileMenu, kIdSaveAndRun, "Save and &Run"), [this] { OnSaveAndRun(); });
    OnTriggered(AddAction(m_FileMenu, kIdCommandLine, "&Command Line..."),
                [this] { OnCommandLine(); });
    m_FileMenu->addSeparator();
    // Exit calls close(), so closeEvent runs exactly as it does for the window's own close button.
    connect(AddAction(m_FileMenu, kIdExit, "E&xit"), &QAction::triggered, this, &QWidget::close);

    m_HelpMenu = menuBar()->addMenu("&Help");
    QAction* debugging = AddAction(m_HelpMenu, kIdDebugging, "Enable De&bugging");
    debugging->setCheckable(true);
    // The checkable Help items write their globals directly. Debugging also refreshes the title,
    // since MainTitle takes g_DebuggingEnabled.
    connect(debugging, &QAction::triggered, this, [this](bool on) {
        g_DebuggingEnabled = on;
        UpdateMainTitle();
    });
    QAction* toolTips = AddAction(m_HelpMenu, kIdToolTips, "Enable &ToolTips");
    toolTips->setCheckable(true);
    connect(toolTips, &QAction::triggered, this, [](bool on) { g_ToolTipsEnabled = on; });
    QAction* lock = AddAction(m_HelpMenu, kIdLockToolTips, "Lock Tooltip &Position");
    lock->setCheckable(true);
    connect(lock, &QAction::triggered, this, [](bool on) { g_ToolTipPositionLocked = on; });
    QMenu* delays = m_HelpMenu->addMenu("ToolTip &Delay");
    // The QActionGroup is exclusive by default, so checking one delay item unchecks the others.
    auto* delayGroup = new QActionGroup(this);
    for (std::uint32_t i = 0; i < std::size(kDelayTexts); ++i) {
        QAction* item = AddAction(delays, kIdFirstDelay + static_cast<int>(i), kDelayTexts[i]);
        item->setCheckable(true);
        delayGroup->addAction(item);
        // i is captured by value, so each item passes its own index to OnToolTipDelay.
        connect(item, &QAction::triggered, this, [this, i] { OnToolTipDelay(i); });
    }
    m_HelpMenu->addSeparator();
    connect(AddAction(m_HelpMenu, kIdAbout, QString::fromStdString(AboutItemText())),
            &QAction::triggered, this, [this] { ShowAbout(this); });

    // This action sits on the menu bar itself, beside File and Help, and runs the same command as
    // Save and Run.
    OnTriggered(AddAction(nullptr, kIdSaveRunNow, "Save/&Run!"), [this] { OnSaveAndRun(); });
    // The menus refresh their enabled and checked states each time they open, so a change made
    // elsewhere shows up.
    connect(m_FileMenu, &QMenu::aboutToShow, this, &MainWindow::UpdateMenuState);
    connect(m_HelpMenu, &QMenu::aboutToShow, this, &MainWindow::UpdateMenuState);
}

void MainWindow::UpdateMenuState() {
    const MenuState state = CurrentMenuState(true);
    for (int id : {kIdSave, kIdSaveAs, kIdSaveAndRun}) {
        Action(id)->setEnabled(state.SaveEnabled);
    }
    Action(kIdSaveRunNow)->setEnabled(state.RunNowEnabled);
    Action(kIdToolTips)->setEnabled(state.ToolTipsEnabled);
    Action(kIdToolTips)->setChecked(state.ToolTipsChecked);
    Action(kIdLockToolTips)->setChecked(state.LockChecked);
    Action(kIdDebugging)->setChecked(state.DebuggingChecked);
    // Only the current delay item is set checked; the exclusive group clears the rest.
    Action(kIdFirstDelay + static_cast<int>(state.DelayIndex))->setChecked(true);
    // The About item's text is read again from AboutItemText on every refresh.
    Action(kIdAbout)->setText(QString::fromStdString(AboutItemText()));
}

void MainWindow::UpdateMainTitle() {
    setWindowTitle(
        QString::fromStdString(SetDebugTitle(MainTitle(g_OpenPath, g_DebuggingEnabled))));
}

void MainWindow::SetStatusText(std::uint32_t id, std::uint32_t flags, const std::string& text) {
    // StatusBox decides whether the message is accepted and whether its text changed. The widget's
    // text is rewritten only on a change, but its colours are set on every call.
    const StatusBox::Update update = m_Status.SetStatusText(id, flags, text);
    // The beep sounds only for an accepted warning, so a refused warning stays silent.
    if (update.Accepted && (flags & kStatusWarning) != 0) {
        Beep(BeepKind::Hand);
    }
    if (update.Changed) {
        m_StatusBox->setPlainText(QString::fromStdString(m_Status.Text()));
    }
    PaintStatusBox();
}

void MainWindow::PaintStatusBox() {
    QPalette palette = m_StatusBox->palette();
    // While a warning holds, the box shows yellow with dark blue text. Otherwise it uses the
    // application's button colour as background and its usual text colour.
    if (m_Status.Warning()) {
        palette.setColor(QPalette::Base, QColor(255, 255, 0));
        palette.setColor(QPalette::Text, QColor(0, 0, 0xAF));
    } else {
        palette.setColor(QPalette::Base, QApplication::palette().color(QPalette::Button));
        palette.setColor(QPalette::Text, QApplication::palette().color(QPalette::Text));
    }
    m_StatusBox->setPalette(palette);
}

void MainWindow::RefreshAfterOpen() {
    // The current page is made anew; the other one is when its tab is chosen.
    if (auto* features = qobject_cast<FeaturesPage*>(m_Tabs->currentWidget());
        features != nullptr) {
        // Each cast tests the current widget, so at most one of the two pages is reopened.
        // Features is reopened before the status is cleared, Registers after.
        features->Reopen();
    }
    UpdateMainTitle();
    SetStatusText(kStatusOwnerShell, kStatusForce, "");
    if (auto* registers = qobject_cast<RegistersTab*>(m_Tabs->currentWidget());
        registers != nullptr) {
        registers->Reopen();
    }
    UpdateMenuState();
}

void MainWindow::OnOpen() {
    // With debugging on, this logs the focus widget's address and its object name read as a
    // control id. The id is 0 when nothing has focus or when the name is not a number, because
    // toUInt returns 0 on failure.
    if (g_DebuggingEnabled) {
        QWidget* focus = QApplication::focusWidget();
        DebugPrintf("FileOpen: hwnd=%lX, IDC=%u\n",
                    static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(focus)),
                    focus != nullptr ? focus->objectName().toUInt() : 0u);
    }
    // The window is refreshed only when OnFileOpen reports an opened file. Save changes nothing
    // here, and Save As changes only the title.
    if (OnFileOpen()) {
        RefreshAfterOpen();
    }
}

void MainWindow::OnSave() {
    OnFileSave();
}

void MainWindow::OnSaveAs() {
    if (OnFileSaveAs()) {
        UpdateMainTitle();
    }
}

void MainWindow::OnSaveAndRun() {
    SaveAndRun();
}

void MainWindow::OnCommandLine() {
    CommandLineDialog dialog(this);
    // dialog.Keep() runs only when the dialog is accepted, so Cancel leaves nothing behind.
    if (RunDialog(dialog) == QDialog::Accepted) {
        dialog.Keep();
    }
}

void MainWindow::OnToolTipDelay(std::uint32_t index) {
    // After the index is stored, the menu is refreshed so the checked delay item follows it.
    g_ToolTipDelayIndex = index;
    UpdateMenuState();
}

void MainWindow::ConfigureFiles(const std::vector<std::string>& files) {
    ConfigureMultipleDialog dialog(this, files);
    // The dialog runs modally through RunDialog, and its result is not used.
    RunDialog(dialog);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Any drag that carries URLs is accepted; the drop then keeps only the local files.
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    std::vector<std::string> files;
    // Non-local URLs are skipped without notice. If none are local, Configure Multiple still
    // opens, with an empty list.
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            files.push_back(url.toLocalFile().toStdString());
        }
    }
    event->acceptProposedAction();
    ConfigureFiles(files);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only ToolTip events are handled here; every other event goes on to the base class.
    if (event->type() != QEvent::ToolTip) {
        return QMainWindow::eventFilter(watched, event);
    }
    auto* help = static_cast<QHelpEvent*>(event);
    // With tooltips off, any tip is hidden and the event is consumed, so Qt shows no tip of its
    // own.
    if (!g_ToolTipsEnabled) {
        QToolTip::hideText();
        return true;
    }
    QString text;
    QWidget* widget = nullptr;
    if (watched == m_Tabs->tabBar()) {
        // tabAt gives -1 when the point is over no tab; the text is then empty and the tip is
        // hidden.
        const int tab = m_Tabs->tabBar()->tabAt(help->pos());
        text = tab >= 0 ? m_Tabs->tabToolTip(tab) : QString();
        widget = m_Tabs->tabBar();
    } else {
        // The status box shows its whole text as its tip.
        text = QString::fromStdString(m_Status.Text());
        widget = m_StatusBox;
    }
    // An empty text, such as an empty status box, hides whatever tip is showing.
    if (text.isEmpty()) {
        QToolTip::hideText();
    } else {
        ShowSetupToolTip(help->globalPos(), text, widget);
    }
    // Every tooltip event is consumed here, so Qt's default tip never shows as well as this one.
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The status box is held for kStatusOwnerClosing before any debug window closes. The close is
    // always accepted, with no question about unsaved changes.
    m_Status.Hold(kStatusOwnerClosing);
    if (CurrentDebugWindow() != nullptr) {
        CurrentDebugWindow()->close();
    }
    event->accept();
}
