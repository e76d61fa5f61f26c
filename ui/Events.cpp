#include "ui/Events.h"

#include "app/Resource.h"

CEvents::CEvents() : CInterfaceListPage(IDD_EVENTS, &CWizard::Events) {}

CEvents::~CEvents() = default;
