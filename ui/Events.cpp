/*
 * Binds the shared list page to the Events template and the model's Events list.
 */
#include "ui/Events.h"

#include "ui/ResourceIds.h"

CEvents::CEvents(CWizard& wizard) : CInterfaceListPage(IDD_EVENTS, wizard, &CWizard::Events) {}

CEvents::~CEvents() = default;
