#pragma once
// The Methods page: the requests that clients send to the server.
#include "ui/InterfaceListPage.h"

class CMethods : public CInterfaceListPage {
  public:
    explicit CMethods(CWizard& wizard);
    ~CMethods() override;
};
