#include "platform/gui/DialogHost.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QStandardPaths>
#include <memory>

#include "platform/gui/TextEncoding.h"
#include "platform/gui/WinApp.h"

namespace gui {

namespace {

DialogHost& QtHost() {
    static DialogHost host;
    return host;
}

DialogHost*& Current() {
    static DialogHost* host = nullptr;
    return host;
}

// Messages hold model bytes (paths, names): shown as UTF-8 when they are, else as Windows-1252.
QString Text(const std::string& text) {
    return Decode(text, EncodingFor(text));
}

// A path as the file system names it, and back.
QString PathText(const std::string& path) {
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string PathBytes(const QString& path) {
    const QByteArray bytes = QFile::encodeName(QDir::toNativeSeparators(path));
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// A name pattern that ignores the case of a to z: "*.Pid" becomes "*.[pP][iI][dD]",
// since the names the writers create ("Alpha.pid") differ in case from the pattern.
QString CaseBlindPattern(const std::string& pattern) {
    QString out;
    for (char c : pattern) {
        const char lower = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
        if (lower >= 'a' && lower <= 'z')
            out += QString("[%1%2]").arg(QChar(lower)).arg(QChar(lower - 'a' + 'A'));
        else
            out += QChar(c);
    }
    return out;
}

}  // namespace

QMessageBox* MakeMessageBox(QWidget* owner, const std::string& title, const std::string& text) {
    auto* box =
        new QMessageBox(QMessageBox::NoIcon, Text(title), Text(text), QMessageBox::Ok, owner);
    // A path or name in the text is never markup.
    box->setTextFormat(Qt::PlainText);
    return box;
}

void DialogHost::MessageBox(QWidget* owner, const std::string& title, const std::string& text) {
    // Centred on its owner's window, as every dialog with an owner is.
    std::unique_ptr<QMessageBox> box(MakeMessageBox(owner, title, text));
    box->exec();
}

QFileDialog* MakeOpenFileDialog(QWidget* owner, const OpenFileRequest& request, bool nonNative) {
    auto* dialog = new QFileDialog(owner);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setOption(QFileDialog::ReadOnly, false);
    dialog->setOption(QFileDialog::DontUseNativeDialog, nonNative);
    // Only the description shows; the trailing pattern does the filtering.
    dialog->setOption(QFileDialog::HideNameFilterDetails, true);
    // One entry: the desktop's dialogs have no separate file-name filter, so the
    // initial name's pattern is the entry's own, and blind to case.
    const std::string& pattern =
        request.initialFileName.empty() ? request.filterPattern : request.initialFileName;
    const QString filter = Text(request.filterDescription) + " (" + CaseBlindPattern(pattern) + ")";
    dialog->setNameFilter(filter);
    dialog->selectNameFilter(filter);
    if (!request.initialDirectory.empty())
        dialog->setDirectory(PathText(request.initialDirectory));
    return dialog;
}

QFileDialog* MakeFolderDialog(QWidget* owner, const FolderRequest& request, bool nonNative) {
    auto* dialog = new QFileDialog(owner);
    dialog->setFileMode(QFileDialog::Directory);
    // After the mode, which sets a title of its own.
    dialog->setWindowTitle(request.title.empty() ? QStringLiteral("Open") : Text(request.title));
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    dialog->setOption(QFileDialog::DontUseNativeDialog, nonNative);
    QString root = PathText(request.rootFolder);
    if (root.isEmpty())
        root = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!QDir(root).exists())
        root = QDir::homePath();
    dialog->setDirectory(root);
    return dialog;
}

bool DialogHost::OpenFile(QWidget* owner, const OpenFileRequest& request, std::string& path) {
    QFileDialog* dialog = MakeOpenFileDialog(owner, request, m_bNonNative);
    const bool chosen = dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty();
    if (chosen)
        path = PathBytes(dialog->selectedFiles().front());
    delete dialog;
    return chosen;
}

bool DialogHost::BrowseFolder(QWidget* owner, const FolderRequest& request, std::string& path) {
    QFileDialog* dialog = MakeFolderDialog(owner, request, m_bNonNative);
    const bool chosen = dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty();
    if (chosen)
        path = PathBytes(dialog->selectedFiles().front());
    delete dialog;
    return chosen;
}

DialogHost& Dialogs() {
    return Current() ? *Current() : QtHost();
}

DialogHost* InstallDialogHost(DialogHost* host) {
    DialogHost* previous = Current();
    Current() = host;
    return previous;
}

void AfxMessageBox(const std::string& text, QWidget* owner) {
    if (!owner)
        owner = QApplication::activeModalWidget();
    if (!owner)
        owner = QApplication::activeWindow();
    if (!owner && AfxGetApp())
        owner = AfxGetApp()->m_pMainWnd;
    // The box belongs to its owner's window: afterwards that window is the
    // active one again, with the focus where it was, so that what the user
    // types next goes where it went before.
    QPointer<QWidget> window = owner ? owner->window() : nullptr;
    QPointer<QWidget> focus = window ? window->focusWidget() : nullptr;
    Dialogs().MessageBox(owner, AfxGetAppName(), text);
    if (window && window->isVisible()) {
        window->activateWindow();
        if (focus && focus->window() == window)
            focus->setFocus(Qt::ActiveWindowFocusReason);
    }
}

}  // namespace gui
