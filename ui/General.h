#pragma once
// The General page: server name and the three output directories.
#include "platform/gui/Dialog.h"

class CGeneral : public gui::CPropertyPage {
  public:
    CGeneral();
    ~CGeneral() override;

  protected:
    bool OnInitDialog() override;
    void OnBrowseInclude();
    void OnBrowseSource();
    void OnBrowseInterface();

  private:
    void BrowseInto(const char* prompt, int box);
};
