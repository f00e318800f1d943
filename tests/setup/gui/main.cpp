// Runs one of Setup's window test classes, named by the first argument (all without one).
#include "setup/gui/ToolTipStyle.h"

#include <QApplication>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

// Each factory returns a new test object; main runs it and then deletes it.
QObject* MakeMainWindowTest();
QObject* MakeDialogsTest();
QObject* MakeEndToEndTest();
QObject* MakeFeaturesTabTest();
QObject* MakeRegistersTabTest();
QObject* MakeExportDialogTest();
QObject* MakeFeatureDialogsTest();
QObject* MakeIniImportTest();
QObject* MakeTypedNamesTest();
QObject* MakeScreenFitTest();
QObject* MakeOddFilesTest();

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // QApplication takes ownership of the style, so it is never deleted here.
    QApplication::setStyle(new ToolTipStyle);
    struct Entry {
        const char* Name;
        std::function<QObject*()> Make;
    };
    // Without an argument the classes run in this order; a name given must match an entry exactly,
    // case included.
    const std::vector<Entry> classes = {{"MainWindowTest", MakeMainWindowTest},
                                        {"DialogsTest", MakeDialogsTest},
                                        {"EndToEndTest", MakeEndToEndTest},
                                        {"FeaturesTabTest", MakeFeaturesTabTest},
                                        {"RegistersTabTest", MakeRegistersTabTest},
                                        {"ExportDialogTest", MakeExportDialogTest},
                                        {"FeatureDialogsTest", MakeFeatureDialogsTest},
                                        {"IniImportTest", MakeIniImportTest},
                                        {"TypedNamesTest", MakeTypedNamesTest},
                                        {"ScreenFitTest", MakeScreenFitTest},
                                        {"OddFilesTest", MakeOddFilesTest}};
    const char* only = argc > 1 ? argv[1] : nullptr;
    int failures = 0;
    int run = 0;
    for (const Entry& entry : classes) {
        if (only != nullptr && std::strcmp(only, entry.Name) != 0) {
            continue;
        }
        QObject* test = entry.Make();
        // Only the program name reaches QTest (argc 1), so the class name is not read as a test
        // function name and further arguments are dropped; qExec returns the count of failed test
        // functions.
        failures += QTest::qExec(test, 1, argv);
        delete test;
        ++run;
    }
    // A class this program does not know must not pass as a test that ran.
    if (run == 0) {
        // This line is reached only when a name was given, because without one every class runs,
        // so only is never null here.
        std::fprintf(stderr, "no window test class named %s\n", only);
        return 1;
    }
    // Any failure in any class that ran makes the exit status 1.
    return failures == 0 ? 0 : 1;
}
