#include "ui/Methods.h"

#include "app/Resource.h"

CMethods::CMethods() : CInterfaceListPage(IDD_METHODS, &CWizard::Methods) {}

CMethods::~CMethods() = default;
