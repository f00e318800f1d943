// File > Import and File > Open of files that are no regular files within their bounds, their
// paths typed into Setup's own file dialogs: a device, a named pipe with no writer, a folder and
// a sparse file past the bound are refused at once in the command's own warning box, and the
// configuration and the open file stay as they were.
#include "setup/gui/PlayWindow.h"

#include "platform/IniFile.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// While it lives, a named pipe that a command opens and waits on is given a writer after a
// while, closed at once, so that the command goes on to the pipe's end: a command that waits
// fails its test (Waited) instead of hanging it.
class PipeWatch {
public:
    explicit PipeWatch(std::string path) : m_Path(std::move(path)) {
        m_Thread = std::thread([this] {
            for (int i = 0; i < 200 && !m_Done; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (!m_Done) {
                m_Waited = true;
                const int writer = ::open(m_Path.c_str(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0) {
                    ::close(writer);
                }
            }
        });
    }
    ~PipeWatch() { Stop(); }
    PipeWatch(const PipeWatch&) = delete;
    PipeWatch& operator=(const PipeWatch&) = delete;

    // Whether the watch had to let a waiting command go.
    [[nodiscard]] bool Waited() {
        Stop();
        return m_Waited;
    }

private:
    void Stop() {
        m_Done = true;
        if (m_Thread.joinable()) {
            m_Thread.join();
        }
    }

    std::string m_Path;
    std::atomic<bool> m_Done{false};
    std::atomic<bool> m_Waited{false};
    std::thread m_Thread;
};

std::string SparseFile(const std::string& path, std::uint64_t size) {
    std::ofstream(path, std::ios::binary).close();
    fs::resize_file(path, size);
    return path;
}

} // namespace

class OddFilesTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        QVERIFY(m_Ui.Start("odd-file", [this](QFileDialog& dialog) {
            const int result = TypeIntoFileDialog(dialog, m_Typed);
            m_FolderShown = dialog.directory().absolutePath();
            return result;
        }));
    }
    void cleanup() { m_Ui.Stop(); }

    void OddFilesAreRefusedAtOnceWithWhatTheyAre() {
        const std::string folder = m_Ui.Play.Folder.path().toStdString();
        const std::string fifo = folder + "/pipe.ini";
        QVERIFY(::mkfifo(fifo.c_str(), 0600) == 0);
        fs::create_directory(folder + "/x.ini");
        const std::string bigIni = SparseFile(folder + "/big.ini", kLargestIniFile + 1);
        const std::string bigExe = SparseFile(folder + "/big.exe", 2ull << 30);
        const auto openRefusal = [](const std::string& path, const char* reason) {
            return QString::fromStdString("File \"" + path + "\" could not be opened because:\n\n" +
                                          reason);
        };
        const auto importRefusal = [](const std::string& path, const char* what) {
            return QString::fromStdString(path + " is not a 47K20SETUP import file, it " + what +
                                          "!");
        };
        const struct {
            int Command;
            std::string Path;
            QString Message; // "" when the dialog enters the folder
        } cases[] = {
            {kIdImport, "/dev/zero", importRefusal("/dev/zero", "is not a regular file")},
            {kIdImport, fifo, importRefusal(fifo, "is not a regular file")},
            // The dialog enters a folder whose name is typed: nothing is chosen, nothing said.
            {kIdImport, folder + "/x.ini", {}},
            {kIdImport, bigIni, importRefusal(bigIni, "is larger than 4 MB")},
            {kIdOpen, "/dev/zero",
             openRefusal("/dev/zero", "The specified file is not a regular file.")},
            {kIdOpen, fifo, openRefusal(fifo, "The specified file is not a regular file.")},
            {kIdOpen, folder + "/x.ini", {}},
            {kIdOpen, bigExe, openRefusal(bigExe, "The specified file is larger than 256 MB.")},
        };
        const oxHclData before = g_ChipDef.HclData();
        const QString title = m_Ui.Window->windowTitle();
        for (const auto& c : cases) {
            m_Typed = QString::fromStdString(c.Path);
            m_Ui.Messages.clear();
            PipeWatch watch(fifo);
            QVERIFY(m_Ui.ClickFileItem(c.Command));
            QVERIFY2(!watch.Waited(), c.Path.c_str());
            if (c.Message.isEmpty()) {
                QCOMPARE(m_Ui.Messages, QStringList{});
                QCOMPARE(m_FolderShown, m_Typed);
            } else {
                QCOMPARE(m_Ui.Messages, QStringList{c.Message});
            }
            QVERIFY2(std::memcmp(&g_ChipDef.HclData(), &before, sizeof before) == 0,
                     c.Path.c_str());
            QCOMPARE(g_OpenPath, m_Ui.Play.Program);
            QCOMPARE(m_Ui.Window->windowTitle(), title);
        }
    }

private:
    PlayWindow m_Ui;
    QString m_Typed;
    QString m_FolderShown; // the folder the file dialog showed when it closed
};

QObject* MakeOddFilesTest() {
    return new OddFilesTest;
}

#include "OddFilesTest.moc"
