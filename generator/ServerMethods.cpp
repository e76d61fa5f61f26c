#include "model/Wizard.h"
