#pragma once
// The wizard: a modeless sheet of five pages and its Run button.
#include <QKeySequence>
#include <string>
#include <vector>

#include "platform/gui/PropertySheet.h"
#include "platform/gui/TextEncoding.h"
#include "ui/Buffers.h"
#include "ui/Events.h"
#include "ui/General.h"
#include "ui/Methods.h"
#include "ui/RunButton.h"
#include "ui/Structures.h"

class CSheetHost;
class CWizard;

// A control's text as bytes of its sheet's encoding; false, after telling the
// user in a box of the sheet which character of the field it cannot hold.
bool TakeText(const gui::CTemplateWnd& page, int id, const char* field, std::string& text);

// The keys that press the Run button from any page of the sheet.
std::vector<QKeySequence> RunShortcuts();

class CPropertySheetVK : public gui::CPropertySheet {
  public:
    // Resets the model; for File > Open (openProject) asks for a project file
    // and loads it first. The host, when there is one, lists the output files
    // and hears when the sheet is gone.
    CPropertySheetVK(QWidget* pParentWnd, CWizard& wizard, CSheetHost* pHost, bool openProject);
    ~CPropertySheetVK() override;

    // Shows the project's output paths in the host, the project file first and selected.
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
    // How this sheet shows its texts: UTF-8 for a new project and for a project
    // file that is valid UTF-8, else Windows-1252.
    gui::TextEncoding m_encoding = gui::TextEncoding::Utf8;

  protected:
    bool OnInitDialog() override;

  private:
    bool OnRun();
    // Alt+R and Ctrl+Return (RunShortcuts) press Run; the button's tool tip names them.
    void AddRunShortcuts();

    CWizard& m_wizard;
    CSheetHost* m_pHost;
};
