#pragma once
// The program's resource tables, handed to the window layer at start.
#include "platform/gui/Resources.h"

const gui::ResourceTable& MorvalenResources();
