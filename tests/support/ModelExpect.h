#pragma once
#include "model/Wizard.h"

namespace testing_support {

// Every field of the model, each compared on its own so that a failure names it.
void ExpectSameModel(const CWizard& actual, const CWizard& expected);

}  // namespace testing_support
