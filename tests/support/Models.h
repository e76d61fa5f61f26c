#pragma once
// Models the tests start from.
#include <string>

#include "model/Wizard.h"

namespace testing_support {

// A reset model with a server name and its three directories.
CWizard ModelIn(const std::string& server, const std::string& include = "inc",
                const std::string& source = "src", const std::string& interface = "ifc");

}  // namespace testing_support
