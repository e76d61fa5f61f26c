/*
 * Binds the shared list page to the Methods template and the model's Methods list.
 */
#include "ui/Methods.h"

#include "ui/ResourceIds.h"

CMethods::CMethods(CWizard& wizard) : CInterfaceListPage(IDD_METHODS, wizard, &CWizard::Methods) {}

CMethods::~CMethods() = default;
