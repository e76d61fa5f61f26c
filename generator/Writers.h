#pragma once
// One writer per generated file. Each prints the file's text after its
// banner into the file it is handed; the run opens, heads and closes it.
#include "model/Wizard.h"
#include "platform/output/GeneratedFile.h"

void WriteInterfaceHeader(const CWizard& model, platform::CGeneratedFile& out);
void WriteClientDispatch(const CWizard& model, platform::CGeneratedFile& out);
void WriteServerDispatch(const CWizard& model, platform::CGeneratedFile& out);
void WriteClientMethods(const CWizard& model, platform::CGeneratedFile& out);
void WriteServerMethods(const CWizard& model, platform::CGeneratedFile& out);
void WriteLibraryProject(const CWizard& model, platform::CGeneratedFile& out);
void WritePrecompiledSource(const CWizard& model, platform::CGeneratedFile& out);
void WritePrecompiledHeader(const CWizard& model, platform::CGeneratedFile& out);
