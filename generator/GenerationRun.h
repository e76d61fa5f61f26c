#pragma once
// The generation run: the files of the output table, each opened in turn,
// headed by its banner, written by its writer and closed, in one run of the
// context's target.
#include <span>
#include <string>
#include <vector>

#include "generator/OutputFiles.h"
#include "model/Wizard.h"
#include "platform/output/RunContext.h"

struct CRunResult {
    // The paths of the files that could not be written, as the model spells them.
    std::vector<std::string> failed;

    bool Failed(const std::string& path) const;
};

// Every file of the table, in its order.
CRunResult GenerateAll(const CWizard& model, const platform::CRunContext& context);
// The given rows' files, in the table's order.
CRunResult GenerateFiles(const CWizard& model, std::span<const OutputFileId> files,
                         const platform::CRunContext& context);
