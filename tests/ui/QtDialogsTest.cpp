// The open-file dialog and the folder browser as the program runs them, on
// Qt's own (non-native) widgets, answered from their modal event loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QSet>
#include <QTest>
#include <QTimer>

#include "platform/gui/DialogHost.h"
#include "tests/support/TempDir.h"

using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

// Once the running dialog's list holds its files: their names; then accepts it with choice.
struct Answer {
    QString title;
    // A set, since the order of the rows does not matter to the tests.
    QSet<QString> listed;
    // Stays false when no dialog was found, which tells a dialog that never appeared from one that
    // listed nothing.
    bool ran = false;
};

QFileDialog* ShownFileDialog() {
    // Top-level widgets include hidden ones, so a dialog counts only once it is visible; before
    // that the result is null and the poll goes on.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(window); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

void AnswerWhenListed(Answer& answer, const QString& choice) {
    // Polled: the dialog appears only once the host runs it.
    auto* poll = new QTimer;
    poll->setInterval(20);
    // choice is copied because callers pass temporaries that are gone by the first tick. answer is
    // held by reference and has to live until the dialog has closed.
    QObject::connect(poll, &QTimer::timeout, [poll, &answer, choice] {
        QFileDialog* dialog = ShownFileDialog();
        if (!dialog)
            return;
        // Stopped before the waits below, which run the event loop: a further tick would enter
        // this function again for the same dialog. deleteLater is needed because the timer is
        // still sending its signal.
        poll->stop();
        poll->deleteLater();
        answer.ran = true;
        answer.title = dialog->windowTitle();
        if (auto* view = dialog->findChild<QListView*>("listView")) {
            // The file model fills in the background.
            const bool filled = QTest::qWaitFor(
                [&] { return view->model()->rowCount(view->rootIndex()) > 0; }, 5000);
            // The first row does not mean that all are there, so the rest get another 50 ms. A
            // folder that shows nothing gives up after 5 seconds and leaves the list empty.
            if (filled)
                QTest::qWait(50);
            // Rows are counted under the view's root index, which is the folder shown, not the top
            // of the file model.
            for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
                answer.listed << view->model()->index(row, 0, view->rootIndex()).data().toString();
        }
        // An empty choice stands for Cancel. The title and the rows are already noted, so a
        // cancelled dialog can be checked as well.
        if (choice.isEmpty()) {
            dialog->reject();
            return;
        }
        // As a user would: the name typed into the dialog's own field, then Enter.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (name) {
            name->setText(choice);
            QTest::keyClick(name, Qt::Key_Return);
        }
    });
    poll->start();
}

}  // namespace

TEST(QtDialogs, OpenFileListsPidFilesInAnyCaseAndGivesTheChosenPath) {
    TempDir dir;
    WriteBytes(dir / "Alpha.pid", "");
    WriteBytes(dir / "beta.PID", "");
    WriteBytes(dir / "notes.txt", "");
    gui::DialogHost host;
    // The answer looks for Qt's own child widgets by name, and a native dialog has none.
    host.m_bNonNative = true;
    gui::OpenFileRequest request{"*", "*.Pid", "Pid files (*.Pid)", "*.*", dir.Path()};

    Answer answer;
    // Set up before OpenFile, which does not return until the dialog has been answered.
    AnswerWhenListed(answer, QString::fromStdString(dir / "Alpha.pid"));
    std::string path;
    EXPECT_TRUE(host.OpenFile(nullptr, request, path));
    ASSERT_TRUE(answer.ran);
    EXPECT_EQ(path, dir / "Alpha.pid");
    EXPECT_TRUE(answer.listed.contains("Alpha.pid"));
    EXPECT_TRUE(answer.listed.contains("beta.PID"));
    EXPECT_FALSE(answer.listed.contains("notes.txt"));

    Answer cancelled;
    AnswerWhenListed(cancelled, "");
    // A value to recognise: cancelling must return false and leave the caller's path alone.
    path = "unchanged";
    EXPECT_FALSE(host.OpenFile(nullptr, request, path));
    EXPECT_EQ(path, "unchanged");

    QFileDialog* dialog = gui::MakeOpenFileDialog(nullptr, request, true);
    EXPECT_EQ(dialog->nameFilters().size(), 1);
    // The filter's description has brackets of its own, and the patterns follow in a second pair.
    // With this option only that second pair is hidden, so the user still reads "Pid files
    // (*.Pid)".
    EXPECT_TRUE(dialog->testOption(QFileDialog::HideNameFilterDetails));
    EXPECT_TRUE(dialog->nameFilters().front().startsWith("Pid files (*.Pid) ("));
    delete dialog;
}

TEST(QtDialogs, FolderBrowserShowsThePromptAndGivesTheFolder) {
    TempDir dir;
    // One file beside one folder, so the list can show that the browser offers folders only.
    WriteBytes(dir / "file.txt", "");
    QDir().mkdir(QString::fromStdString(dir / "inner"));
    gui::DialogHost host;
    host.m_bNonNative = true;
    gui::FolderRequest request{"Select Include Directory:", dir.Path()};
    Answer answer;
    AnswerWhenListed(answer, QString::fromStdString(dir.Path()));
    std::string path;
    EXPECT_TRUE(host.BrowseFolder(nullptr, request, path));
    ASSERT_TRUE(answer.ran);
    EXPECT_EQ(answer.title.toStdString(), "Select Include Directory:");
    EXPECT_TRUE(answer.listed.contains("inner"));
    EXPECT_FALSE(answer.listed.contains("file.txt"));
    EXPECT_EQ(path, dir.Path());

    // A request without a prompt falls back to "Open", as CDirDialog does.
    QFileDialog* dialog = gui::MakeFolderDialog(nullptr, gui::FolderRequest{}, true);
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Open");
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    delete dialog;
}
