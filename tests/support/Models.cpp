/*
 * Builds a starting model by resetting it first and then setting four fields, since a later Reset
 * could undo them.
 */
#include "tests/support/Models.h"

namespace testing_support {

CWizard ModelIn(const std::string& server, const std::string& include, const std::string& source,
                const std::string& interface) {
    CWizard model;
    model.Reset();
    model.Server = server;
    model.FullPathInclude = include;
    model.FullPathSource = source;
    model.FullPathInterface = interface;
    return model;
}

}  // namespace testing_support
