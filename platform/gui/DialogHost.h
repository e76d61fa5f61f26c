#pragma once
// The modal dialogs the program asks the user through: message boxes, the
// open-file dialog and the folder browser. All go through one host, which
// tests replace so that nothing ever waits for a user.
#include <string>

class QFileDialog;
class QMessageBox;
class QWidget;

namespace gui {

struct OpenFileRequest {
    std::string defaultExtension;
    std::string initialFileName;    // "*.Pid": the list first shows only the matching names
    std::string filterDescription;  // "Pid files (*.Pid)"
    std::string filterPattern;      // "*.*"
    std::string initialDirectory;   // empty: the working directory
};

struct FolderRequest {
    std::string title;       // empty: "Open"
    std::string rootFolder;  // empty: the desktop
};

class DialogHost {
  public:
    virtual ~DialogHost() = default;
    // Modal, one OK button.
    virtual void MessageBox(QWidget* owner, const std::string& title, const std::string& text);
    // True with the chosen full path when the user confirmed.
    virtual bool OpenFile(QWidget* owner, const OpenFileRequest& request, std::string& path);
    // True with the chosen folder's path when the user confirmed.
    virtual bool BrowseFolder(QWidget* owner, const FolderRequest& request, std::string& path);

    // Qt's own widgets instead of the desktop's dialogs.
    bool m_bNonNative = false;
};

DialogHost& Dialogs();
// Installs a replacement (null restores Qt's dialogs) and returns the previous one.
DialogHost* InstallDialogHost(DialogHost* host);

// The Qt dialogs the host runs, for tests that drive them.
QMessageBox* MakeMessageBox(QWidget* owner, const std::string& title, const std::string& text);
QFileDialog* MakeOpenFileDialog(QWidget* owner, const OpenFileRequest& request, bool nonNative);
QFileDialog* MakeFolderDialog(QWidget* owner, const FolderRequest& request, bool nonNative);

// A message box titled with the application's name, owned by owner (by
// default the active window), which is active again after OK.
void AfxMessageBox(const std::string& text, QWidget* owner = nullptr);

}  // namespace gui
