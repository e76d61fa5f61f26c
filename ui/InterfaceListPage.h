#pragma once
// What the Methods and Events pages share: a two-column list of interface
// items kept in step, row for row, with one list of the model.
#include "model/Wizard.h"
#include "platform/gui/Dialog.h"

class CInterfaceListPage : public gui::CPropertyPage {
  public:
    CInterfaceListPage(int templateId, CWizard& wizard, CInterfaceItemArray CWizard::*items);
    ~CInterfaceListPage() override;

    gui::CListCtrl* m_pList = nullptr;

  protected:
    bool OnInitDialog() override;
    void OnAdd();
    void OnDelete();
    void OnUpdate();
    void OnClickList();

  private:
    CInterfaceItemArray& Items() const;
    // The Name and Parameters texts; false when one holds a character the sheet cannot.
    bool TakeFields(CInterfaceItem& item) const;

    CWizard& m_wizard;
    CInterfaceItemArray CWizard::*m_pItems;
};
