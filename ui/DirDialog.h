#pragma once
// The folder browser.
#include <string>

class CDirDialog {
  public:
    CDirDialog() = default;
    virtual ~CDirDialog() = default;

    // True when a folder was chosen; its path is then in m_strFolderPath.
    bool Browse();

    std::string m_strFolderPath;
    std::string m_strPrompt;
    int m_nFolderImage = 0;
};
