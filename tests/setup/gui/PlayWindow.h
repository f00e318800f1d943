#pragma once
// The main window over a copy of the built play, for tests of the File menu through Setup's own
// file dialogs and message boxes. The copy is opened as the other window tests open it; from
// then on every file dialog goes to the test's answer, every message box is recorded, pictured
// and closed with OK, and any other dialog goes to OtherDialog. None waits in a modal loop.
#include "setup/core/RegistersPage.h"
#include "setup/core/SetupState.h"
#include "setup/core/UIFeatures.h"
#include "setup/gui/GuiServices.h"
#include "setup/gui/GuiTestSupport.h"
#include "setup/gui/MainWindow.h"
#include "setup/gui/MenuIds.h"
#include "setup/gui/PlayCopy.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <functional>
#include <memory>

struct PlayWindow {
    PlayCopy Play;
    std::unique_ptr<UIFeatures> Model;
    std::unique_ptr<MainWindow> Window;
    QStringList Messages; // the texts of the message boxes, in order
    int BoxesShown = 0;
    // The answer to any other dialog (rejected without one).
    std::function<int(QDialog&)> OtherDialog;

    // Opens the copy in a new main window and shows it; file dialogs go to answerFile, message
    // boxes are pictured as <shotPrefix>-<n>. False when a step failed.
    [[nodiscard]] bool Start(const QString& shotPrefix,
                             std::function<int(QFileDialog&)> answerFile) {
        ResetSetupState();
        g_RegistersPage = RegistersPage();
        if (!Play.Make()) {
            return false;
        }
        Model = MakeFeatureModel();
        Window = std::make_unique<MainWindow>();
        Window->resize(675, 650);
        ServiceRecorder opener;
        opener.Install();
        opener.Answers = {Play.Program};
        Window->Action(kIdOpen)->trigger();
        if (g_OpenPath != Play.Program) {
            return false;
        }
        InstallGuiServices(Window.get());
        Window->show();
        if (!QTest::qWaitForWindowExposed(Window.get())) {
            return false;
        }
        SetDialogRunner([this, shotPrefix, answerFile](QDialog& dialog) {
            dialog.show();
            if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
                return answerFile(*files);
            }
            if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
                Messages << box->text();
                Screenshot(*box, QString("%1-%2").arg(shotPrefix).arg(++BoxesShown));
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
                return box->result();
            }
            return OtherDialog ? OtherDialog(dialog) : static_cast<int>(QDialog::Rejected);
        });
        return true;
    }

    // Clicks an item of the File menu.
    [[nodiscard]] bool ClickFileItem(int id) {
        return ClickMenuItem(Window->menuBar(), "&File", Window->Action(id));
    }

    // The window and the model gone, Setup's state as at a fresh start and the built play's
    // block loaded again.
    void Stop() {
        SetDialogRunner({});
        Window.reset();
        g_UIFeatures = nullptr;
        Model.reset();
        EndWindowTest();
        g_RegistersPage = RegistersPage();
        LoadProgramBlock(q3vtest::PlayPath());
    }
};
