// File > Import of an INI file exported and then edited by hand, in the main window over a copy
// of the built play, through Setup's own file dialog and message boxes: the Registers tab shows
// the list the file gives, and Save writes it into the program.
#include "chipdef/ExportSupport.h"
#include "chipdef/IniEditSupport.h"
#include "setup/core/FeatureTree.h"
#include "setup/core/ImportCommand.h"
#include "setup/core/RegistersPage.h"
#include "setup/core/SetupServices.h"
#include "setup/core/SetupState.h"
#include "setup/core/UIFeatures.h"
#include "setup/gui/GuiServices.h"
#include "setup/gui/GuiTestSupport.h"
#include "setup/gui/MainWindow.h"
#include "setup/gui/MenuIds.h"
#include "setup/gui/PlayWindow.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

using namespace initest;

namespace {

// The block inside a program file, found by its identifying text.
bool BlockInFile(const std::string& path, oxHclData* block) {
    const std::vector<std::uint8_t> bytes = q3vtest::ReadFileBytes(path);
    const std::string id = "47K20 HAL EXE";
    const auto at = std::search(bytes.begin(), bytes.end(), id.begin(), id.end());
    if (bytes.end() - at < static_cast<std::ptrdiff_t>(sizeof *block)) {
        return false;
    }
    std::memcpy(block, &*at, sizeof *block);
    return true;
}

QString PairText(const oxHclRegEntry& pair) {
    return QString::asprintf("%02Xh %04X", pair.Index, pair.Value);
}

// The list's rows as their REG and HEX columns ("24h 003C").
QStringList RowTexts(QTreeWidget* list) {
    QStringList rows;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = list->topLevelItem(row);
        rows << item->text(0).trimmed() + " " + item->text(2);
    }
    return rows;
}

} // namespace

class IniImportTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        SetImportOverwriteRegisters(false);
        QVERIFY(m_Ui.Start("import-message",
                           [this](QFileDialog& dialog) { return AnswerFileDialog(dialog); }));
    }
    void cleanup() {
        m_Ui.Stop();
        SetImportOverwriteRegisters(false);
    }

    // The exported file without its line "3=0010,0000", imported with the list overwritten:
    // the list closes up, and the saved program holds the same list.
    void ADeletedRegsLineClosesUpTheListAndIsSaved() {
        ChipDef exporter;
        const std::string ini =
            DeleteKey(exporttest::Generate(exporter, &ChipDef::WriteIniFile), "Regs", "3");
        QVERIFY(ini.find("\n3=0010,0000\n") == ini.npos && ini.find("\n4=0012,000F\n") != ini.npos);
        const std::string iniPath = m_Ui.Play.Folder.filePath("edited.ini").toStdString();
        std::ofstream(iniPath, std::ios::binary) << ini;

        m_FileName = QString::fromStdString(iniPath);
        m_TickOverwrite = true;
        m_Ui.Messages.clear();
        QVERIFY(m_Ui.ClickFileItem(kIdImport));
        QCOMPARE(m_Ui.Messages, QStringList{"\nWarning: CRC mismatch, the import file may have "
                                            "been manually edited.\n"});
        QVERIFY(GetImportOverwriteRegisters());

        // The built-in list without its pair 10h: 0000 at position 3.
        const QStringList expectedRows = {
            "06h 0100", "FLAG 2710", "04h 0000",   "12h 000F", "14h 0029", "10h 0001", "DELAY 09C4",
            "16h 0006", "04h 0001",  "DELAY 09C4", "20h 004F", "22h 0001", "24h 003C", "26h 002D",
            "28h 0110", "2Ah 0010",  "2Ch 0001",   "2Eh 0005", "30h 0001", "32h 0008", "40h 0000",
            "42h 0000", "44h 0000",  "50h 0000",   "52h 8400", "54h 0003", "56h 0040", "58h 0040",
            "5Ah 00A0", "5Ch 0000",  "60h 0001",   "62h 0040", "64h 0000", "66h 0000", "68h 0000",
            "D0h 0001", "D2h 0001",  "D4h 0000",   "04h 0002"};
        auto* tabs = m_Ui.Window->findChild<QTabWidget*>("1101");
        auto* list = m_Ui.Window->findChild<QTreeWidget*>("1801");
        QVERIFY(tabs != nullptr && list != nullptr);
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
        QCOMPARE(tabs->currentIndex(), 1);
        QCOMPARE(RowTexts(list), expectedRows);
        Screenshot(*m_Ui.Window, "import-registers-page");

        m_Ui.Messages.clear();
        QVERIFY(m_Ui.ClickFileItem(kIdSave));
        QCOMPARE(m_Ui.Messages,
                 QStringList{QString::fromStdString("Configuration data saved in file \"" +
                                                    m_Ui.Play.Program + "\".")});
        oxHclData saved{};
        QVERIFY(BlockInFile(m_Ui.Play.Program, &saved));
        QCOMPARE(saved.HclCRC, ChipDef::ComputeBlockCrc(saved));
        const RegList expected = BuiltInWithout({3});
        for (size_t i = 0; i < oxHCL_REGSIZE; ++i) {
            const oxHclRegEntry pair = oxHclGetReg(saved, i);
            const oxHclRegEntry want = i < expected.size() ? expected[i] : oxHclRegEntry{0, 0};
            QCOMPARE(PairText(pair), PairText(want));
        }
    }

    // The edits of a file that once landed values on other fields, imported with the list
    // overwritten: each value lands on its own field or is refused; saved, the program holds the
    // block, and initdata.c exported through the Export dialog compiles to that block, its
    // pairs of no register of the product and its LCD entries after a 0 entry included.
    void EditedValuesLandWholeAndInitDataCompilesToTheSavedBlock() {
        if (!exporttest::HaveCommand("gcc")) {
            QSKIP("no C compiler");
        }
        ChipDef exporter;
        std::string ini = exporttest::Generate(exporter, &ChipDef::WriteIniFile);
        ini = SetSection(ini, "USBConfig", "0=11\n1=22\n2=33\n3=zz\n4=55\n5=66\n");
        ini = SetSection(ini, "LCD1Regs", "0=10000029\n1=00000000\n2=20000011\n3=40000014\n");
        ini = SetSection(ini, "Regs",
                         "0=0006,0100\n1=0000,1111\n2=007F,2222\n3=0080,3333\n4=0100,4444\n"
                         "5=0001,5555\n6=00E0,6666\n7=0017,7777\n8=0004,0001\n9=00FF\n");
        const QString folder = m_Ui.Play.Folder.path();
        const std::string iniPath = (folder + "/edited.ini").toStdString();
        std::ofstream(iniPath, std::ios::binary) << ini;
        m_FileName = QString::fromStdString(iniPath);
        m_TickOverwrite = true;
        m_Ui.Messages.clear();
        QVERIFY(m_Ui.ClickFileItem(kIdImport));
        QCOMPARE(m_Ui.Messages,
                 QStringList{"\nWarning: CRC mismatch, the import file may have been manually "
                             "edited.\n\nWarning: The following items were ignored (cannot "
                             "import):\n\tUSBConfig/3, Regs/9.\n"});
        const oxHclData& block = g_ChipDef.HclData();
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(block.USBConfig), 6).toHex(' '),
                 QByteArray("11 22 33 df 55 66"));
        QCOMPARE(oxHclGetLcd1Reg(block, 2), 0x20000011u);
        QCOMPARE(PairText(oxHclGetReg(block, 4)), QString("100h 4444"));
        QCOMPARE(PairText(oxHclGetReg(block, 9)), QString("FFh 0000"));

        m_Ui.Messages.clear();
        QVERIFY(m_Ui.ClickFileItem(kIdSave));
        QCOMPARE(m_Ui.Messages.size(), 1);
        oxHclData saved{};
        QVERIFY(BlockInFile(m_Ui.Play.Program, &saved));

        // Export As for the C source and the register header, each into the play's folder.
        for (const auto& [row, name] : {std::pair{0, "initdata.c"}, std::pair{1, "registers.h"}}) {
            m_FileName = folder + "/" + name;
            m_Ui.OtherDialog = [row = row](QDialog& dialog) {
                auto* list = dialog.findChild<QListWidget*>("2303");
                auto* exportAs = dialog.findChild<QPushButton*>("1");
                if (list == nullptr || exportAs == nullptr || !ShowActive(dialog)) {
                    return static_cast<int>(QDialog::Rejected);
                }
                list->setCurrentRow(row);
                QTest::mouseClick(exportAs, Qt::LeftButton);
                return dialog.result();
            };
            QVERIFY(m_Ui.ClickFileItem(kIdExport));
            QVERIFY2(QFileInfo::exists(m_FileName), name);
        }
        m_Ui.OtherDialog = nullptr;
        std::string bytes;
        QVERIFY2(exporttest::CompiledBlock(folder.toStdString(), &bytes), bytes.c_str());
        QCOMPARE(bytes.size(), sizeof saved);
        QVERIFY(std::memcmp(bytes.data(), &saved, sizeof saved) == 0);
        QCOMPARE(saved.HclCRC, ChipDef::ComputeBlockCrc(saved));
    }

private:
    // The chooser answered as a user would: in the file's folder its name typed, the check box
    // set by a click, then the dialog's own accept button pressed.
    int AnswerFileDialog(QFileDialog& dialog) {
        return TypeIntoFileDialog(dialog, m_FileName, [this](QFileDialog& chooser) {
            if (auto* box = chooser.findChild<QCheckBox*>(QString::number(kIdOverwriteRegisters))) {
                if (box->isChecked() != m_TickOverwrite) {
                    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
                }
                Screenshot(chooser, "import-file-dialog");
            }
        });
    }

    PlayWindow m_Ui;
    QString m_FileName;
    bool m_TickOverwrite = false;
};

QObject* MakeIniImportTest() {
    return new IniImportTest;
}

#include "IniImportTest.moc"
