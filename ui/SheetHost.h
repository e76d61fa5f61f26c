#pragma once
// What the sheet needs of the window that brings it up. The main window
// implements it; the sheet sits below that window and knows it only by this.
#include <string>
#include <vector>

#include "platform/gui/TextEncoding.h"

class CPropertySheetVK;

class CSheetHost {
  public:
    // The project's output paths, top to bottom; the first one is selected.
    // They are made of the project's texts and shown in the sheet's encoding.
    virtual void ShowOutputFiles(const std::vector<std::string>& paths,
                                 gui::TextEncoding encoding) = 0;
    // The sheet's window is gone: a new sheet may be brought up.
    virtual void OnSheetDestroyed(CPropertySheetVK* sheet) = 0;

  protected:
    ~CSheetHost() = default;
};
