#pragma once
// The dialog templates of the five pages, for the program's resource tables.
#include <vector>

#include "platform/gui/Resources.h"

std::vector<const gui::DialogTemplate*> PageTemplates();
