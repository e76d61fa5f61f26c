#include "ui/Structures.h"

#include "model/Wizard.h"
#include "platform/gui/TextEditor.h"
#include "ui/ResourceIds.h"

CStructures::CStructures(const CWizard& wizard)
    : gui::CPropertyPage(IDD_STRUCTURES), m_wizard(wizard) {}

CStructures::~CStructures() = default;

bool CStructures::OnInitDialog() {
    gui::CPropertyPage::OnInitDialog();
    gui::CWnd box = GetDlgItem(IDC_STRUCTURES);
    // The page's template makes the box an editable multi-line one, a text editor.
    if (auto* editor = dynamic_cast<gui::CTextEditor*>(box.m_hWnd)) {
        // A large text comes in between the user's input, straight from the model: nothing
        // changes the model's text before the Run command has read the box.
        editor->Fill(m_wizard.Structures, gui::TextEncodingOf(editor));
    }
    // Once shown, the box takes the focus with the caret in its first line and nothing selected.
    box.PostLButtonDown(200, 0);
    return true;
}
