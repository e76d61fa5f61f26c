#pragma once
// Names that would not compile, or would clash, in the generated code.
#include <string>
#include <vector>

#include "model/Wizard.h"

bool IsCppIdentifier(const std::string& name);
bool IsCppKeyword(const std::string& name);

// One text per problem, without the "Warning: " or "Error: " in front.
std::vector<std::string> CheckNames(const CWizard& wizard);
