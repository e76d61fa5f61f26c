#pragma once
// The wizard: a modeless sheet of five pages and its Run button.
#include <string>

#include "platform/gui/PropertySheet.h"
#include "ui/Buffers.h"
#include "ui/Events.h"
#include "ui/General.h"
#include "ui/Methods.h"
#include "ui/RunButton.h"
#include "ui/Structures.h"

class CPropertySheetVK : public gui::CPropertySheet {
  public:
    explicit CPropertySheetVK(QWidget* pParentWnd);
    ~CPropertySheetVK() override;

    // File > New and File > Open: brings up a sheet unless one is shown.
    static void BringUp(unsigned nCommand);

    // Shows the project's output paths in the main window, the project file first and selected.
    void ListOutputFiles();

    bool DestroyWindow() override;
    bool OnCommand(unsigned wParam) override;

    std::string m_szPidPath;
    CGeneral m_General;
    CBuffers m_Buffers;
    CMethods m_Methods;
    CEvents m_Events;
    CStructures m_Structures;
    CRunButton* m_pRunButton = nullptr;
    // True when this sheet was made by File > Open; its pages show the loaded project.
    bool m_bOpenProject = false;

  protected:
    bool OnInitDialog() override;

  private:
    bool OnRun();
};
