#include <cstddef>
#include <string>
#include <vector>

#include "generator/Banner.h"
#include "generator/Writers.h"
#include "model/Wizard.h"
#include "platform/output/Format.h"

// The server's UserProcessing: one case per method, keyed by the request
// identifier in the first four bytes of the request.
void WriteServerDispatch(const CWizard& model, platform::CGeneratedFile& out) {
    Print(out, "#include \"StdAfx.h\"\n");
    Print(out, "#include \"Varnok.h\"\n");
    Print(out, "#include \"Varnok%s.h\"\n", model.Server);
    Print(out, "//  To add here your include files\n\n");
    Print(out, "//----------------------------------\n");
    Print(out, "void CVarnok%sServer::\n", model.Server);
    Print(out, "UserProcessing( TMP_STRUCT1* ptmp1)\n");
    Print(out, "{\n");
    Print(out, "   DWORD* pid = (DWORD*)ptmp1->InputString;\n");
    Print(out, "   switch(*pid)\n");
    Print(out, "   {\n");
    const std::vector<CInterfaceItem>& items = model.Methods.Items();
    PrintItems(out, items, [&](platform::CGeneratedFile& out, std::size_t i) {
        const CInterfaceItem& method = items[i];
        const std::string nu = UpperCase(method.Name);
        Print(out, "       case ID_%s:\n", nu);
        Print(out, "          %s(ptmp1);\n", method.Name);
        Print(out, "       break;\n");
    });
    Print(out, "       default:\n");
    // Data, not a format: its %d is for the generated code's OutputConsole.
    Print(out, "%s\n", "         OutputConsole(\" *** id = %d is wrong\\n\",*pid);\n");
    Print(out, "       break;\n");
    Print(out, "   }\n");
    Print(out, "}\n");
}
