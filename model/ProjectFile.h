#pragma once
// The project file's text, written by the run like every other output file.
#include "model/Wizard.h"
#include "platform/output/GeneratedFile.h"

void WriteProjectFile(const CWizard& model, platform::CGeneratedFile& out);
