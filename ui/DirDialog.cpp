#include "ui/DirDialog.h"

#include "platform/gui/DialogHost.h"

bool CDirDialog::Browse() {
    gui::FolderRequest request;
    request.title = m_strPrompt.empty() ? "Open" : m_strPrompt;
    std::string path;
    // No owner: the browser is a window of its own.
    if (!gui::Dialogs().BrowseFolder(nullptr, request, path))
        return false;
    m_strFolderPath = path;
    return true;
}
