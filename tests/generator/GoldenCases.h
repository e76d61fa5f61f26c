#pragma once
// Models whose generated files are kept under tests/golden/<name>/, each
// chosen to show a way the output can go wrong.
#include <string>
#include <vector>

#include "model/Wizard.h"

struct GoldenCase {
    std::string name;
    CWizard model;
};

std::vector<GoldenCase> GoldenCases();

// The banner time of every golden file: 24-06-2026 09:05 UTC.
constexpr long long kGoldenTime = 1782291900;
