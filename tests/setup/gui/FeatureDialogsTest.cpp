// The value dialogs driven as a user drives them: the number dialog's radix buttons and range
// warning, the override button of each dialog type, and the sequence dialog's entries, with
// what OK writes into the chip definition.
#include "setup/gui/FeatureDialogs.h"
#include "hcl/HclData.h"
#include "setup/core/FeatureValue.h"
#include "setup/core/SetupServices.h"
#include "setup/core/SetupState.h"
#include "setup/core/UIFeatures.h"
#include "setup/gui/FeatureValueDialog.h"
#include "setup/gui/GuiTestSupport.h"
#include "setup/gui/SequenceDialog.h"
#include "support/PlayProcess.h"

#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

// One item per dialog type, each switched off by the PLL bypass, then two without a switch.
constexpr const char kItems[] =
    "<UIFEATURES><UIITEM TYPE=\"group\" NAME=\"G\">"
    "<UIITEM TYPE=\"item\" FEATURE=\"keyr\" OVERRIDE=\"pllbypass\" OVERRIDEPOS=\"Bypassed\" "
    "OVERRIDENEG=\"In use\"/>"
    "<UIITEM TYPE=\"item\" FEATURE=\"baseaddr\" OVERRIDE=\"pllbypass\" OVERRIDEPOS=\"Bypassed\" "
    "OVERRIDENEG=\"In use\"/>"
    "<UIITEM TYPE=\"item\" FEATURE=\"setupdesc\" OVERRIDE=\"pllbypass\" OVERRIDEPOS=\"Bypassed\" "
    "OVERRIDENEG=\"In use\"/>"
    "<UIITEM TYPE=\"item\" FEATURE=\"clki\" OVERRIDE=\"pllbypass\" OVERRIDEPOS=\"Bypassed\" "
    "OVERRIDENEG=\"In use\"/>"
    "<UIITEM TYPE=\"item\" FEATURE=\"adapter\" OVERRIDE=\"pllbypass\" OVERRIDEPOS=\"Bypassed\" "
    "OVERRIDENEG=\"In use\"/>"
    "<UIITEM TYPE=\"item\" FEATURE=\"lcdseq\" OVERRIDE=\"pllbypass\" OVERRIDEPOS=\"Bypassed\" "
    "OVERRIDENEG=\"In use\"/>"
    "<UIITEM TYPE=\"item\" FEATURE=\"hdp\"/>"
    "<UIITEM TYPE=\"item\" FEATURE=\"lcdseq\"/>"
    "</UIITEM></UIFEATURES>";
// Position of the hdp item in kItems, counting from zero: the seventh item and the first with no
// OVERRIDE attribute, so its number dialog shows no override button.
constexpr int kItemHdp = 6;
// Position of the second lcdseq item, the last in kItems and without a switch; the sequence tests
// open this one, and its dialog keeps the override button hidden.
constexpr int kItemSequence = 7;

// Finds a dialog control by its object name, the numeric ids such as "2515" used throughout;
// findChild gives nullptr when no child has that name.
template <typename T> T* Control(QWidget& dialog, const char* id) {
    return dialog.findChild<T*>(id);
}

// Takes the first QDialogButtonBox found among the dialog's children and asks it for the OK or
// Cancel button.
QPushButton* StandardButton(QDialog& dialog, QDialogButtonBox::StandardButton which) {
    return dialog.findChild<QDialogButtonBox*>()->button(which);
}

// Reads every row's text in display order, so a whole list can be compared with one QStringList,
// e.g. {"COMMAND 0h"} after the first Append.
QStringList Rows(const QListWidget* list) {
    QStringList rows;
    for (int i = 0; i < list->count(); ++i) {
        rows << list->item(i)->text();
    }
    return rows;
}

// Types into an edit as the user does: click in, replace its text, leave it with Tab.
void TypeInto(QLineEdit* edit, const QString& text) {
    // selectAll makes the typed keys replace the old text rather than add to it; the Tab then
    // moves the focus out, and the range warning and the sequence rows are checked right after it.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
}

// With no position given, QTest clicks at the widget's centre, which is enough for push and radio
// buttons.
void Click(QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

// Qt Test runs each private slot below as a test, calling init before and cleanup after each one;
// MakeFeatureDialogsTest at the end hands out an instance.
class FeatureDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        // Starts the window test with m_Recorder, whose Beeps list the tests count to see that a
        // refused action beeped.
        StartWindowTest(m_Recorder);
        // Every test starts from the same loaded program block in g_ChipDef, the chip definition
        // the dialogs write into.
        QVERIFY(LoadProgramBlock(q3vtest::PlayPath()));
        // Empties lcdseq, so the sequence dialog opens with no rows ("Currently  =  (empty)") and
        // appended rows start at index 0.
        QVERIFY(g_ChipDef.TruncateSequence("lcdseq", 0));
        // Builds the item tree from kItems over g_ChipDef; Item() walks it by position.
        m_Model = std::make_unique<UIFeatures>(g_ChipDef, kItems);
    }
    void cleanup() {
        // The model goes first, before the window test ends and g_ChipDef is reloaded.
        m_Model.reset();
        EndWindowTest();
        // Reloading undoes what a test wrote, such as hdp = 320, so it cannot carry into the next
        // test; the result isn't checked here.
        LoadProgramBlock(q3vtest::PlayPath());
    }

    // HEX, DEC and BIN rewrite the typed number; the range warning follows the radix; OK refuses
    // a number out of range with a beep and writes one in range.
    void TheNumberDialogsRadixButtonsAndRangeWarning() {
        // A known start: the dialog opens showing 480 in decimal, and a refused OK can be seen to
        // leave 480 stored.
        QVERIFY(g_ChipDef.SetFeatureValue("hdp", 480));
        DialogRecorder dialogs;
        // DialogRecorder hands each dialog that opens to OnDialog and records its id in Shown;
        // returning dialog.result() passes on what the clicks decided.
        dialogs.OnDialog = [this](QDialog& dialog) {
            DriveNumberDialog(static_cast<FeatureValueDialog&>(dialog));
            return dialog.result();
        };
        // True here because the last OK in DriveNumberDialog accepted 320.
        QVERIFY(OpenFeatureDialog(nullptr, *m_Model, Item(kItemHdp)));
        // "203" is the id recorded for the number dialog; 217, 204, 206 and 215 below are the
        // address, text, list and sequence dialogs.
        QCOMPARE(dialogs.Shown, QStringList{"203"});
        // 320 is the value typed last; the 1024 before it was refused.
        QCOMPARE(g_ChipDef.GetFeatureValue("hdp"), 320u);
    }

    // A number too wide for 32 bits is refused as one out of range, in the number and the
    // address dialog: never taken as the number it would wrap to (100000100h is no 100h).
    void NumbersTooWideFor32BitsAreRefused() {
        // Both values start in range, so after the refusals they can be checked unchanged.
        QVERIFY(g_ChipDef.SetFeatureValue("hdp", 480));
        QVERIFY(g_ChipDef.SetFeatureValue("baseaddr", 0x1F000));
        DialogRecorder dialogs;
        dialogs.OnDialog = [this](QDialog& dialog) {
            DriveTooWideNumber(static_cast<FeatureValueDialog&>(dialog));
            return dialog.result();
        };
        // DriveTooWideNumber ends with Cancel, so nothing is accepted and hdp keeps 480.
        QVERIFY(!OpenFeatureDialog(nullptr, *m_Model, Item(kItemHdp)));
        QCOMPARE(g_ChipDef.GetFeatureValue("hdp"), 480u);

        dialogs.OnDialog = [](QDialog& dialog) {
            // Item 1 is baseaddr, whose address dialog takes any 32-bit value, so its warning
            // names FFFFFFFF rather than 3F8.
            auto& value = static_cast<FeatureValueDialog&>(dialog);
            value.show();
            if (!QTest::qWaitForWindowActive(&value)) {
                return -1;
            }
            // Typed, then OK clicked straight away (a Tab would move on to the memory map,
            // whose first row then fills the edit).
            QLineEdit* edit = value.NumberEdit();
            edit->setFocus();
            edit->selectAll();
            // Nine hex digits: 100000100h needs 33 bits, one more than the dialog allows.
            QTest::keyClicks(edit, "100000100");
            // A refused OK here must beep, show the red warning and keep the dialog open, all
            // checked below.
            Click(StandardButton(dialog, QDialogButtonBox::Ok));
            const QString warning = value.Currently()->text();
            const bool red = IsRed(value.Currently());
            // Any of these checks failing returns -1 at once, without the Cancel click.
            if (edit->text() != "100000100" || warning != "Must be between 0 and FFFFFFFF!" ||
                !red || !dialog.isVisible()) {
                return -1;
            }
            Screenshot(dialog, "dialog-217-too-wide");
            Click(StandardButton(dialog, QDialogButtonBox::Cancel));
            return dialog.result();
        };
        // Cancel leaves the address dialog unaccepted, so OpenFeatureDialog is false and baseaddr
        // keeps 0x1F000.
        QVERIFY(!OpenFeatureDialog(nullptr, *m_Model, Item(1)));
        QCOMPARE(g_ChipDef.GetFeatureValue("baseaddr"), 0x1F000u);
        // One beep from each refused OK: the number dialog's and the address dialog's.
        QCOMPARE(m_Recorder.Beeps.size(), size_t(2));
        QCOMPARE(dialogs.Shown, (QStringList{"203", "217"}));
    }

    // A frequency too high for 32 bits of Hz is refused as the number dialog refuses a number:
    // OK beeps, the dialog stays open and nothing is written, not even the override switch;
    // a frequency that fits is then taken.
    void AFrequencyTooHighKeepsTheTextDialogOpen() {
        // 27000000 Hz is the stored value that a refused OK must leave in place.
        QVERIFY(g_ChipDef.SetFeatureValue("clki", 27000000));
        // The switch starts off, so the first click turns it on.
        QVERIFY(g_ChipDef.SetFeatureRawValue("pllbypass", 0));
        DialogRecorder dialogs;
        QStringList seen;
        dialogs.OnDialog = [this, &seen](QDialog& dialog) {
            auto& value = static_cast<FeatureValueDialog&>(dialog);
            // Clicks and keys need the dialog shown and active; -1 otherwise.
            if (!ShowActive(dialog)) {
                return -1;
            }
            Click(Control<QPushButton>(dialog, "2515")); // the override switch on
            Click(Control<QPushButton>(dialog, "2515")); // and off again: its controls back
            // 5000 MHz is 5000000000 Hz, above 4294967295, the largest count of Hz that 32 bits
            // hold.
            TypeInto(value.TextEdit(), "5000 MHz");
            // The switch is on again when OK is pressed, so the check below also shows that a
            // refused OK doesn't write it: pllbypass still reads 0.
            Click(Control<QPushButton>(dialog, "2515"));
            Click(StandardButton(dialog, QDialogButtonBox::Ok));
            // Collected here and compared after OpenFeatureDialog returns: the dialog still
            // visible, the text kept, one beep, and clki and pllbypass as stored before.
            seen << QString::number(dialog.isVisible()) << value.TextEdit()->text()
                 << QString::number(m_Recorder.Beeps.size())
                 << QString::number(g_ChipDef.GetFeatureValue("clki"))
                 << QString::number(g_ChipDef.GetFeatureRawValue("pllbypass"));
            Screenshot(dialog, "dialog-204-too-high");
            // Switched off before typing, which brings the type's controls back, and so that the
            // accepted OK writes pllbypass 0.
            Click(Control<QPushButton>(dialog, "2515"));
            // 33 MHz fits: 33000000 Hz is written.
            TypeInto(value.TextEdit(), "33 MHz");
            Click(StandardButton(dialog, QDialogButtonBox::Ok));
            return dialog.result();
        };
        QVERIFY(OpenFeatureDialog(nullptr, *m_Model, Item(3)));
        QCOMPARE(dialogs.Shown, QStringList{"204"});
        // "1" is isVisible after the refused OK; "27000000" and "0" are clki and pllbypass as read
        // at that moment.
        QCOMPARE(seen, (QStringList{"1", "5000 MHz", "1", "27000000", "0"}));
        QCOMPARE(g_ChipDef.GetFeatureValue("clki"), 33000000u);
        QCOMPARE(g_ChipDef.GetFeatureRawValue("pllbypass"), 0u);
    }

    // Each dialog's override button names the switch's state and turns the type's controls off
    // while it is on; OK writes the switch, Cancel leaves it.
    void TheOverrideButtonOfEachDialog() {
        // One entry in lcdseq enables the sequence dialog's type, value and label controls, which
        // stay off while the list is empty, so case 5 can find all its controls on before the
        // switch.
        QVERIFY(g_ChipDef.SetSequenceEntry("lcdseq", 0, oxHCL_LCD_COMMAND, 0x2C, ""));
        // Item is the position in kItems, Dialog the id the open should record, Controls the
        // object names the override must turn off and back on.
        struct Case {
            int Item;
            const char* Dialog;
            QStringList Controls;
        };
        // Items 0 to 5 are the six switched items: keyr (number), baseaddr (address), setupdesc
        // and clki (both text), adapter (list) and lcdseq (sequence).
        const Case cases[] = {
            {0, "203", {"2506", "2503", "2508", "2509", "2510", "2511"}},
            {1, "217", {"2506", "2503", "2505"}},
            {2, "204", {"2506", "2504"}},
            {3, "204", {"2506", "2504"}},
            {4, "206", {"2506", "2505"}},
            {5, "215", {"2505", "2513", "2512", "2514", "3", "4", "5", "6"}},
        };
        for (const Case& c : cases) {
            // Each case runs twice, Cancel first and then OK.
            for (const bool ok : {false, true}) {
                // Reset before every run, since an OK run leaves the switch at 1 and DriveOverride
                // expects "In use" first.
                QVERIFY(g_ChipDef.SetFeatureRawValue("pllbypass", 0));
                const char* feature = m_Model->GetChipDefFeature(Item(c.Item));
                // The feature's text is kept to show that neither button changes the value itself,
                // only the switch.
                const std::string before = OrEmpty(g_ChipDef.GetFeatureText(feature, true));
                DialogRecorder dialogs;
                dialogs.OnDialog = [this, &c, ok](QDialog& dialog) {
                    dialog.show();
                    // DriveOverride clicks the switch three times, on, off and on, so it is on
                    // when Cancel or OK is pressed.
                    DriveOverride(dialog, c.Controls);
                    if (ok && c.Item == 1) {
                        Screenshot(dialog, "dialog-217-override");
                    }
                    Click(StandardButton(dialog,
                                         ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel));
                    return dialog.result();
                };
                QCOMPARE(OpenFeatureDialog(nullptr, *m_Model, Item(c.Item)), ok);
                QCOMPARE(dialogs.Shown, QStringList{c.Dialog});
                // OK writes the switch as on (1); Cancel leaves the 0 set above.
                QCOMPARE(g_ChipDef.GetFeatureRawValue("pllbypass"), ok ? 1u : 0u);
                QCOMPARE(OrEmpty(g_ChipDef.GetFeatureText(feature, true)), before);
            }
        }
        // Items with no OVERRIDE attribute: their dialogs must keep button 2515 hidden.
        DialogRecorder dialogs;
        dialogs.OnDialog = [](QDialog& dialog) {
            return Control<QPushButton>(dialog, "2515")->isHidden() ? 0 : -1;
        };
        QVERIFY(!OpenFeatureDialog(nullptr, *m_Model, Item(kItemHdp)));
        QVERIFY(!OpenFeatureDialog(nullptr, *m_Model, Item(kItemSequence)));
        // The number dialog for hdp and the sequence dialog for the second lcdseq.
        QCOMPARE(dialogs.Shown, (QStringList{"203", "215"}));
    }

    // The address dialog takes a typed address or a memory map row, the text dialog its typed
    // text, and the list dialog the row double-clicked.
    void AddressTextAndListDialogsWriteWhatIsChosen() {
        DialogRecorder dialogs;
        dialogs.OnDialog = [](QDialog& dialog) {
            auto& value = static_cast<FeatureValueDialog&>(dialog);
            value.show();
            // In the address dialog the list is the memory map.
            QListWidget* map = value.List();
            // "1000" is in range, so the label still shows the stored value rather than a warning.
            TypeInto(value.NumberEdit(), "1000");
            // The map needs rows for the click below; the stored address is shown as eight hex
            // digits and an h, here zero.
            if (map->count() == 0 || value.Currently()->text() != "Currently  =  00000000h") {
                return -1;
            }
            // A click on the first map row fills the edit with that row's address.
            QTest::mouseClick(map->viewport(), Qt::LeftButton, {},
                              map->visualItemRect(map->item(0)).center());
            // The row text begins with the address in eight characters, and those are what land in
            // the edit.
            if (value.NumberEdit()->text() != map->item(0)->text().left(8)) {
                return -1;
            }
            // Typed over the address taken from the map; OK then writes 0x1F000.
            TypeInto(value.NumberEdit(), "0001F000");
            Click(StandardButton(dialog, QDialogButtonBox::Ok));
            return dialog.result();
        };
        QVERIFY(OpenFeatureDialog(nullptr, *m_Model, Item(1)));
        QCOMPARE(g_ChipDef.GetFeatureValue("baseaddr"), 0x1F000u);

        dialogs.OnDialog = [](QDialog& dialog) {
            auto& value = static_cast<FeatureValueDialog&>(dialog);
            value.show();
            TypeInto(value.TextEdit(), "Bench board");
            Click(StandardButton(dialog, QDialogButtonBox::Ok));
            return dialog.result();
        };
        QVERIFY(OpenFeatureDialog(nullptr, *m_Model, Item(2)));
        QCOMPARE(OrEmpty(g_ChipDef.GetFeatureText("setupdesc", true)), std::string("Bench board"));

        // The adapter's list index before the dialog opens.
        uint32_t before = 0;
        QVERIFY(g_ChipDef.GetFeatureListIndex("adapter", &before));
        // A row other than the stored one, 1 when index 0 is stored and 0 otherwise, so the write
        // is visible.
        const int other = before == 0 ? 1 : 0;
        QString chosen;
        dialogs.OnDialog = [other, &chosen](QDialog& dialog) {
            auto& value = static_cast<FeatureValueDialog&>(dialog);
            value.show();
            QListWidget* list = value.List();
            // The row's text, which the adapter's text must equal afterwards.
            chosen = list->item(other)->text();
            const QPoint row = list->visualItemRect(list->item(other)).center();
            // A double-click comes after the first click's press and release.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row);
            // No OK is clicked: the double-click alone accepts, as OpenFeatureDialog returning
            // true below shows.
            return dialog.result();
        };
        QVERIFY(OpenFeatureDialog(nullptr, *m_Model, Item(4)));
        uint32_t after = 0;
        QVERIFY(g_ChipDef.GetFeatureListIndex("adapter", &after));
        // The index written is the row's position in the list.
        QCOMPARE(after, uint32_t(other));
        QCOMPARE(QString::fromStdString(OrEmpty(g_ChipDef.GetFeatureText("adapter", true))),
                 chosen);
        QCOMPARE(dialogs.Shown, (QStringList{"217", "204", "206"}));
    }

    // Entries are appended, typed, retyped, inserted and deleted through the dialog's controls;
    // OK writes them all and ends the sequence after them; Cancel writes nothing.
    void TheSequenceDialogEditsEntryByEntry() {
        DialogRecorder dialogs;
        // DriveSequenceEdits ends with OK.
        dialogs.OnDialog = [this](QDialog& dialog) {
            DriveSequenceEdits(static_cast<SequenceDialog&>(dialog));
            return dialog.result();
        };
        QVERIFY(OpenFeatureDialog(nullptr, *m_Model, Item(kItemSequence)));
        // A failed check inside a helper returns only from the helper, so the test stops here
        // rather than comparing a sequence left half edited.
        if (QTest::currentTestFailed()) {
            return;
        }
        // Rows as written: the inserted COMMAND 0h, the retyped COMMAND 2Ah with label Reset, and
        // PARAM 5; the DELAY row was deleted.
        CompareSequence({{oxHCL_LCD_COMMAND, 0, ""},
                         {oxHCL_LCD_COMMAND, 0x2A, "Reset"},
                         {oxHCL_LCD_PARAM, 5, ""}});
        if (QTest::currentTestFailed()) {
            return;
        }

        dialogs.OnDialog = [this](QDialog& dialog) {
            DriveDeleteAllThenCancel(static_cast<SequenceDialog&>(dialog));
            return dialog.result();
        };
        // Delete all followed by Cancel: not accepted.
        QVERIFY(!OpenFeatureDialog(nullptr, *m_Model, Item(kItemSequence)));
        // Entry 2 still readable shows Cancel wrote nothing: the three entries from the first OK
        // remain.
        QVERIFY(g_ChipDef.GetSequenceEntry("lcdseq", 2, nullptr, nullptr, nullptr));
    }

    // Append, Insert and Delete pressed by their Alt keys while Value or Label has the focus
    // first take what was typed there, as leaving the edit does; then they act.
    void TheSequenceButtonsAltKeysKeepWhatWasTyped() {
        DialogRecorder dialogs;
        dialogs.OnDialog = [this](QDialog& dialog) {
            DriveAltKeys(static_cast<SequenceDialog&>(dialog));
            return dialog.result();
        };
        // DriveAltKeys ends with OK.
        QVERIFY(OpenFeatureDialog(nullptr, *m_Model, Item(kItemSequence)));
        if (QTest::currentTestFailed()) {
            return;
        }
        // The DELAY 120 typed before Alt+A, the inserted COMMAND, and the DELAY labelled lbl
        // before Alt+I; the entry deleted by Alt+D is gone.
        CompareSequence(
            {{oxHCL_LCD_DELAY, 120, ""}, {oxHCL_LCD_COMMAND, 0, ""}, {oxHCL_LCD_DELAY, 0, "lbl"}});
    }

    // Texts are single lines: a line break pasted into the description or into a sequence
    // label, or committed by an input method, is left out and the rest of the text kept.
    void LineBreaksAreRefusedWhereverTheyComeFrom() {
        // Clicks in, replaces all the text with a paste holding \n, \r\n and a lone \r, then sends
        // an input method commit of " x\ny" at the caret.
        const auto pasteAndCompose = [](QLineEdit* edit) {
            QTest::mouseClick(edit, Qt::LeftButton);
            edit->selectAll();
            QApplication::clipboard()->setText("line1\nline2\r\n[Regs]\r0=0004,0001");
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            QInputMethodEvent composed;
            composed.setCommitString(" x\ny");
            QApplication::sendEvent(edit, &composed);
        };
        // The paste and the commit with every break left out and nothing else changed.
        const QString kept = "line1line2[Regs]0=0004,0001 xy";
        DialogRecorder dialogs;
        dialogs.OnDialog = [&](QDialog& dialog) {
            if (!ShowActive(dialog)) {
                return -1;
            }
            // The text dialog for setupdesc comes first; the sequence dialog takes the else
            // branch.
            if (auto* text = qobject_cast<FeatureValueDialog*>(&dialog)) {
                pasteAndCompose(text->TextEdit());
                if (text->TextEdit()->text() != kept) {
                    return -2;
                }
            } else {
                auto& sequence = static_cast<SequenceDialog&>(dialog);
                // Append gives the sequence one entry, so its label edit is on and takes text.
                Click(Control<QPushButton>(dialog, "4"));
                pasteAndCompose(sequence.LabelEdit());
                // Leaving the label edit puts the label into the row.
                QTest::keyClick(sequence.LabelEdit(), Qt::Key_Tab);
                if (Rows(sequence.List()) != QStringList{"COMMAND 0h  ( " + kept + " )"}) {
                    return -3;
                }
            }
            Click(StandardButton(dialog, QDialogButtonBox::Ok));
            return dialog.result();
        };
        // Both opens return true, so both dialogs passed their checks and were accepted.
        QVERIFY(OpenFeatureDialog(nullptr, *m_Model, Item(2)));
        QVERIFY(OpenFeatureDialog(nullptr, *m_Model, Item(kItemSequence)));
        QCOMPARE(dialogs.Shown, (QStringList{"204", "215"}));
        QCOMPARE(OrEmpty(g_ChipDef.GetFeatureText("setupdesc", true)), kept.toStdString());
        // The label written carries the same text as kept.
        CompareSequence({{oxHCL_LCD_COMMAND, 0, "line1line2[Regs]0=0004,0001 xy"}});
    }

    // A text with line breaks pasted in the middle of a field: the breaks are left out, and
    // the caret stands right after the pasted text, where the next key types.
    void APasteInTheMiddleLeavesTheCaretAfterIt() {
        DialogRecorder dialogs;
        QString typed;
        dialogs.OnDialog = [&](QDialog& dialog) {
            auto* text = qobject_cast<FeatureValueDialog*>(&dialog);
            if (text == nullptr || !ShowActive(dialog)) {
                return -1;
            }
            QLineEdit* edit = text->TextEdit();
            QTest::mouseClick(edit, Qt::LeftButton);
            edit->selectAll();
            QTest::keyClicks(edit, "headtail");
            // Home then four Right moves put the caret between "head" and "tail".
            QTest::keyClick(edit, Qt::Key_Home);
            for (int i = 0; i < 4; ++i) {
                QTest::keyClick(edit, Qt::Key_Right);
            }
            // The breaks are \r\n and \n; with them left out, "-abc-" goes in at the caret.
            QApplication::clipboard()->setText("-a\r\nb\nc-");
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            // "!" must land right after the paste: head-abc-!tail.
            QTest::keyClicks(edit, "!");
            typed = edit->text();
            Click(StandardButton(dialog, QDialogButtonBox::Ok));
            return dialog.result();
        };
        QVERIFY(OpenFeatureDialog(nullptr, *m_Model, Item(2)));
        // The text read before OK and the text OK wrote are the same.
        QCOMPARE(typed, QString("head-abc-!tail"));
        QCOMPARE(OrEmpty(g_ChipDef.GetFeatureText("setupdesc", true)),
                 std::string("head-abc-!tail"));
    }

    // A full sequence beeps on Insert and Append and stays as it is.
    void AFullSequenceRefusesInsertAndAppend() {
        DialogRecorder dialogs;
        dialogs.OnDialog = [this](QDialog& dialog) {
            auto& sequence = static_cast<SequenceDialog&>(dialog);
            sequence.show();
            // The limit comes from the dialog's edit object, so the sequence is filled to whatever
            // it reports.
            const uint32_t capacity = sequence.Edit().Capacity();
            for (uint32_t i = 0; i < capacity; ++i) {
                // Each Append adds a row; none of these may beep, which the count of 2 below
                // relies on.
                Click(Control<QPushButton>(dialog, "4"));
            }
            const QStringList full = Rows(sequence.List());
            // Insert ("3") and then Append ("4") on the full list, one beep each.
            Click(Control<QPushButton>(dialog, "3"));
            Click(Control<QPushButton>(dialog, "4"));
            // A capacity of 0 would leave the loop and the row check empty, so it counts as a
            // failed check too.
            if (static_cast<uint32_t>(full.size()) != capacity || capacity == 0 ||
                Rows(sequence.List()) != full || m_Recorder.Beeps.size() != 2) {
                return -1;
            }
            // Returning 0 closes without accepting, so the filled sequence isn't written.
            return 0;
        };
        QVERIFY(!OpenFeatureDialog(nullptr, *m_Model, Item(kItemSequence)));
        QCOMPARE(dialogs.Shown, QStringList{"215"});
        // Only the two beeps from Insert and Append on the full list.
        QCOMPARE(m_Recorder.Beeps.size(), size_t(2));
    }

private:
    // The flags, value and label expected of one sequence entry, e.g. {oxHCL_LCD_PARAM, 5, ""}.
    struct WrittenEntry {
        uint32_t Flags;
        uint32_t Value;
        const char* Label;
    };

    // The feature's sequence holds these entries and ends after them.
    static void CompareSequence(const std::vector<WrittenEntry>& written) {
        // Each expected entry from index 0 must be readable and match; a null label compares as
        // the empty string.
        for (uint32_t i = 0; i < written.size(); ++i) {
            uint32_t flags = 0;
            uint32_t value = 0;
            const char* label = nullptr;
            QVERIFY(g_ChipDef.GetSequenceEntry("lcdseq", i, &flags, &value, &label));
            QCOMPARE(flags, written[i].Flags);
            QCOMPARE(value, written[i].Value);
            QCOMPARE(std::string(label != nullptr ? label : ""), std::string(written[i].Label));
        }
        // Reading the index just past the last expected entry must fail, which shows the sequence
        // ends there.
        QVERIFY(!g_ChipDef.GetSequenceEntry("lcdseq", static_cast<uint32_t>(written.size()),
                                            nullptr, nullptr, nullptr));
    }

    // Walks from the root to its first child, item 0 of kItems, then n steps along the siblings,
    // so Item(6) is hdp.
    TreeHandle Item(int n) {
        TreeHandle node = nullptr;
        m_Model->GetRoot(node);
        m_Model->ToChild(node);
        for (int i = 0; i < n; ++i) {
            m_Model->ToNext(node);
        }
        return node;
    }

    // The warning counts as red only when the label's WindowText colour is exactly Qt::red; any
    // other colour reads as not red.
    static bool IsRed(const QLabel* label) {
        return label->palette().color(QPalette::WindowText) == QColor(Qt::red);
    }

    void DriveNumberDialog(FeatureValueDialog& dialog) {
        dialog.show();
        // The dialog must be active so clicks and keys reach it.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QLineEdit* edit = dialog.NumberEdit();
        auto* hex = Control<QRadioButton>(dialog, "2510");
        auto* dec = Control<QRadioButton>(dialog, "2509");
        auto* bin = Control<QRadioButton>(dialog, "2511");
        // The dialog opens in decimal showing the stored 480.
        QCOMPARE(edit->text(), QString("480"));
        QVERIFY(dec->isChecked());
        QCOMPARE(dialog.Currently()->text(), QString("Currently  =  480 pixels"));

        Click(hex);
        QVERIFY(hex->isChecked());
        // 480 is 1E0h; the radix switch rewrites both the edit and the label.
        QCOMPARE(edit->text(), QString("1E0"));
        QCOMPARE(dialog.Currently()->text(), QString("Currently  =  1E0 pixels"));
        // After a radix switch the focus is back in the edit with all its text selected, so the
        // next key replaces it.
        QVERIFY(edit->hasFocus());
        QCOMPARE(edit->selectedText(), edit->text());
        QTest::keyClicks(edit, "C"); // replaces the selection
        Click(bin);
        // "C" is 12, 1100 in binary; the label still shows the stored 480, here as 111100000.
        QCOMPARE(edit->text(), QString("1100"));
        QCOMPARE(dialog.Currently()->text(), QString("Currently  =  111100000 pixels"));

        // 10000000000 in binary is 1024.
        TypeInto(edit, "10000000000");
        // The limit follows the radix: 1111111000 in binary is 1016, 3F8 in hex.
        QCOMPARE(dialog.Currently()->text(), QString("Must be between 0 and 1111111000!"));
        QVERIFY(IsRed(dialog.Currently()));
        Click(dec);
        // 1024 is kept across the switch and shown in decimal, with the limit 1016.
        QCOMPARE(edit->text(), QString("1024"));
        QCOMPARE(dialog.Currently()->text(), QString("Must be between 0 and 1016!"));
        dialog.show();
        Screenshot(dialog, "dialog-203-range-in-decimal");

        // OK on a number out of range beeps, stays open and writes nothing.
        Click(StandardButton(dialog, QDialogButtonBox::Ok));
        QVERIFY(dialog.isVisible());
        QCOMPARE(m_Recorder.Beeps.size(), size_t(1));
        QCOMPARE(g_ChipDef.GetFeatureValue("hdp"), 480u);

        TypeInto(edit, "320");
        // 320 is in range, so the label shows the stored value again, still 480, and loses the
        // red.
        QCOMPARE(dialog.Currently()->text(), QString("Currently  =  480 pixels"));
        QVERIFY(!IsRed(dialog.Currently()));
        Click(StandardButton(dialog, QDialogButtonBox::Ok));
        // The second OK accepts and writes 320.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void DriveTooWideNumber(FeatureValueDialog& dialog) {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QLineEdit* edit = dialog.NumberEdit();
        auto* hex = Control<QRadioButton>(dialog, "2510");
        auto* dec = Control<QRadioButton>(dialog, "2509");
        // Hex is chosen first so the nine digits below read as hex.
        Click(hex);
        // 100000100h wrapped to 32 bits would be 100h, 256, inside 0 to 1016, so the warning shows
        // the width itself is refused.
        TypeInto(edit, "100000100");
        QCOMPARE(dialog.Currently()->text(), QString("Must be between 0 and 3F8!"));
        QVERIFY(IsRed(dialog.Currently()));
        // No value to show in another radix: the digits and their radix stay.
        Click(dec);
        QCOMPARE(edit->text(), QString("100000100"));
        QVERIFY(hex->isChecked());
        QVERIFY(!dec->isChecked());
        QCOMPARE(dialog.Currently()->text(), QString("Must be between 0 and 3F8!"));
        // The refused OK beeps, the first of the two beeps the test counts.
        Click(StandardButton(dialog, QDialogButtonBox::Ok));
        QVERIFY(dialog.isVisible());
        Screenshot(dialog, "dialog-203-too-wide");
        // Digits that fit are taken again, radix switch included.
        TypeInto(edit, "FFFFFFFF");
        QCOMPARE(dialog.Currently()->text(), QString("Must be between 0 and 3F8!"));
        // 140h is 320, in range; switching to decimal now rewrites the edit.
        TypeInto(edit, "140");
        Click(dec);
        QCOMPARE(edit->text(), QString("320"));
        // Cancel: the dialog is not accepted and hdp keeps 480.
        Click(StandardButton(dialog, QDialogButtonBox::Cancel));
    }

    void DriveOverride(QDialog& dialog, const QStringList& controls) {
        // 2515 is the override button in every dialog type.
        auto* button = Control<QPushButton>(dialog, "2515");
        QVERIFY(button != nullptr && !button->isHidden());
        // Reads whether each listed control is enabled; a control not found counts as disabled, so
        // a wrong id fails the all-enabled checks.
        const auto enabledStates = [&] {
            QList<bool> states;
            for (const QString& id : controls) {
                QWidget* control = dialog.findChild<QWidget*>(id);
                states << (control != nullptr && control->isEnabled());
            }
            return states;
        };
        // Switch off: the button shows OVERRIDENEG from kItems and every listed control is on.
        QCOMPARE(button->text(), QString("In use"));
        QCOMPARE(enabledStates(), QList<bool>(controls.size(), true));
        Click(button);
        // Switch on: the button shows OVERRIDEPOS and every listed control is off.
        QCOMPARE(button->text(), QString("Bypassed"));
        QCOMPARE(enabledStates(), QList<bool>(controls.size(), false));
        Click(button);
        QCOMPARE(button->text(), QString("In use"));
        QCOMPARE(enabledStates(), QList<bool>(controls.size(), true));
        // The third click leaves the switch on for the caller's OK or Cancel.
        Click(button);
    }

    void DriveSequenceEdits(SequenceDialog& dialog) {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QListWidget* list = dialog.List();
        auto* type = Control<QComboBox>(dialog, "2513");
        QLineEdit* value = dialog.ValueEdit();
        QLineEdit* label = dialog.LabelEdit();
        // The current-value label of an empty sequence.
        QCOMPARE(Control<QLabel>(dialog, "2506")->text(), QString("Currently  =  (empty)"));
        QCOMPARE(list->count(), 0);
        // With no rows, type, value and label are all off.
        QVERIFY(!type->isEnabled() && !value->isEnabled() && !label->isEnabled());
        Click(Control<QPushButton>(dialog, "5"));
        QCOMPARE(m_Recorder.Beeps.size(), size_t(1)); // nothing to delete

        // Append on an empty list adds COMMAND 0h, selects it and puts the focus on the type box.
        Click(Control<QPushButton>(dialog, "4"));
        QCOMPARE(Rows(list), QStringList{"COMMAND 0h"});
        QCOMPARE(list->currentRow(), 0);
        QVERIFY(type->hasFocus());
        QCOMPARE(type->currentText(), QString("COMMAND"));
        // A COMMAND value is hex: 2A shows as 2Ah.
        TypeInto(value, "2A");
        TypeInto(label, "Reset");
        QCOMPARE(Rows(list), QStringList{"COMMAND 2Ah  ( Reset )"});

        // The new entry's label starts empty.
        Click(Control<QPushButton>(dialog, "4"));
        QCOMPARE(list->currentRow(), 1);
        QCOMPARE(label->text(), QString());
        QTest::keyClick(type, Qt::Key_Down); // COMMAND to PARAM
        // A PARAM shows two hex digits: 5 reads 05h.
        TypeInto(value, "5");
        Click(Control<QPushButton>(dialog, "4")); // a PARAM like the one before
        QTest::keyClick(type, Qt::Key_Down);      // PARAM to DELAY
        // A DELAY is decimal: 10 shows as 10 with no h.
        TypeInto(value, "10");
        QCOMPARE(Rows(list), (QStringList{"COMMAND 2Ah  ( Reset )", "PARAM 05h", "DELAY 10"}));
        QCOMPARE(value->text(), QString("10"));
        // A refused value beeps and the edit goes back to the entry's last value.
        TypeInto(value, "1A"); // not decimal
        QCOMPARE(m_Recorder.Beeps.size(), size_t(2));
        QCOMPARE(value->text(), QString("10"));
        // 4294967306 is 2^32 + 10.
        TypeInto(value, "4294967306"); // too wide for 32 bits, never the 10 it would wrap to
        QCOMPARE(m_Recorder.Beeps.size(), size_t(3));
        QCOMPARE(value->text(), QString("10"));
        // 268435456 is 2^28, refused although it fits 32 bits.
        TypeInto(value, "268435456"); // past the data bits
        QCOMPARE(m_Recorder.Beeps.size(), size_t(4));
        // None of the three refused values reached a row.
        QCOMPARE(Rows(list), (QStringList{"COMMAND 2Ah  ( Reset )", "PARAM 05h", "DELAY 10"}));

        // Selecting a row loads its type, value and label into the edit controls.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(0)).center());
        QCOMPARE(type->currentText(), QString("COMMAND"));
        QCOMPARE(value->text(), QString("2A"));
        QCOMPARE(label->text(), QString("Reset"));
        // Insert puts a COMMAND 0h before the selected row, selects the new row and focuses the
        // type box.
        Click(Control<QPushButton>(dialog, "3"));
        QCOMPARE(list->currentRow(), 0);
        QVERIFY(type->hasFocus());
        // Row 3 is now DELAY 10, moved down one by the insert.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(3)).center());
        Click(Control<QPushButton>(dialog, "5"));
        QCOMPARE(Rows(list), (QStringList{"COMMAND 0h", "COMMAND 2Ah  ( Reset )", "PARAM 05h"}));
        // After deleting the last row, the row before it is selected and shown.
        QCOMPARE(list->currentRow(), 2);
        QCOMPARE(type->currentText(), QString("PARAM"));
        QCOMPARE(value->text(), QString("5"));
        Screenshot(dialog, "dialog-215-entries");
        Click(StandardButton(dialog, QDialogButtonBox::Ok));
    }

    // Clicks into an edit and types there, the focus staying in it.
    static void ClickAndType(QLineEdit* edit, const QString& text) {
        // No Tab follows, so the text is still in the edit when the next key comes, here the Alt
        // keys in DriveAltKeys.
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    void DriveAltKeys(SequenceDialog& dialog) {
        QVERIFY(ShowActive(dialog));
        // Keys through the window, as the keyboard sends them: the focused edit gets them
        // after the window's shortcuts, the buttons' Alt keys among them.
        QWindow* window = dialog.windowHandle();
        QListWidget* list = dialog.List();
        auto* type = Control<QComboBox>(dialog, "2513");
        QLineEdit* value = dialog.ValueEdit();
        QLineEdit* label = dialog.LabelEdit();
        // Append, then two Downs take the type box from COMMAND through PARAM to DELAY.
        Click(Control<QPushButton>(dialog, "4"));
        QTest::keyClick(type, Qt::Key_Down);
        QTest::keyClick(type, Qt::Key_Down);
        QCOMPARE(type->currentText(), QString("DELAY"));

        ClickAndType(value, "120");
        QVERIFY(value->hasFocus());
        // Alt+A reaches the Append button through the window while the value edit still holds the
        // focus and the typed 120.
        QTest::keyClick(window, Qt::Key_A, Qt::AltModifier);
        // A button pressed by its key comes up a moment later, and only then acts.
        QTRY_COMPARE(Rows(list), (QStringList{"DELAY 120", "DELAY 0"}));
        // Append selects the new row 1.
        QCOMPARE(list->currentRow(), 1);

        ClickAndType(label, "lbl");
        QTest::keyClick(window, Qt::Key_I, Qt::AltModifier);
        QTRY_COMPARE(Rows(list), (QStringList{"DELAY 120", "COMMAND 0h", "DELAY 0  ( lbl )"}));
        // The inserted entry is selected.
        QCOMPARE(list->currentRow(), 1);

        // Typed into the entry that is then deleted: it goes with the entry, and the entry
        // selected next keeps its own value.
        Click(Control<QPushButton>(dialog, "4"));
        // Append selects the new row at the end.
        QCOMPARE(list->currentRow(), 3);
        ClickAndType(value, "7");
        QTest::keyClick(window, Qt::Key_D, Qt::AltModifier);
        QTRY_COMPARE(Rows(list), (QStringList{"DELAY 120", "COMMAND 0h", "DELAY 0  ( lbl )"}));
        // Row 2 is selected after the delete, with its own value 0 and label lbl loaded.
        QCOMPARE(list->currentRow(), 2);
        QCOMPARE(value->text(), QString("0"));
        QCOMPARE(label->text(), QString("lbl"));
        Click(StandardButton(dialog, QDialogButtonBox::Ok));
    }

    void DriveDeleteAllThenCancel(SequenceDialog& dialog) {
        dialog.show();
        // The three entries written by TheSequenceDialogEditsEntryByEntry, opened with row 0
        // selected.
        QCOMPARE(Rows(dialog.List()),
                 (QStringList{"COMMAND 0h", "COMMAND 2Ah  ( Reset )", "PARAM 05h"}));
        QCOMPARE(dialog.List()->currentRow(), 0);
        // Button 6 deletes every row at once.
        Click(Control<QPushButton>(dialog, "6"));
        QCOMPARE(dialog.List()->count(), 0);
        // With no rows the value edit is off and blank.
        QVERIFY(!dialog.ValueEdit()->isEnabled());
        QCOMPARE(dialog.ValueEdit()->text(), QString());
        // Counted from here, so only the beep of the second Delete all is checked.
        const size_t beeps = m_Recorder.Beeps.size();
        Click(Control<QPushButton>(dialog, "6"));
        QCOMPARE(m_Recorder.Beeps.size(), beeps + 1);
        // Cancel, so the sequence in g_ChipDef keeps its three entries.
        Click(StandardButton(dialog, QDialogButtonBox::Cancel));
    }

    // Passed to StartWindowTest in init; its Beeps list is what the tests count.
    ServiceRecorder m_Recorder;
    // Built in init and dropped in cleanup, so each test walks a fresh tree.
    std::unique_ptr<UIFeatures> m_Model;
};

// Returns a new test object; the caller takes ownership.
QObject* MakeFeatureDialogsTest() {
    return new FeatureDialogsTest;
}

#include "FeatureDialogsTest.moc"
