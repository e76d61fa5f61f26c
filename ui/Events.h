#pragma once
// The Events page: the messages that the server sends to its clients.
#include "ui/InterfaceListPage.h"

class CEvents : public CInterfaceListPage {
  public:
    explicit CEvents(CWizard& wizard);
    ~CEvents() override;
};
