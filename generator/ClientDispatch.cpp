#include <cstddef>
#include <string>
#include <vector>

#include "generator/Banner.h"
#include "generator/Writers.h"
#include "model/Wizard.h"
#include "platform/output/Format.h"

// The client's SinkProcessing: one case per event, keyed by the event
// identifier in the first four bytes of the message.
void WriteClientDispatch(const CWizard& model, platform::CGeneratedFile& out) {
    Print(out, "#include \"StdAfx.h\"\n");
    Print(out, "#include \"Varnok.h\"\n");
    Print(out, "#include \"Varnok%s.h\"\n", model.Server);
    Print(out, "//  To add here your include files\n\n");
    Print(out, "void CVarnok%sClient::\n", model.Server);
    Print(out, "SinkProcessing(char* chRequest,\n");
    Print(out, "                DWORD cbBytesRead,\n");
    Print(out, "                char* chReply, DWORD* cbReplyBytes)\n");
    Print(out, "{\n");
    Print(out, "   DWORD* pid = (DWORD*)chRequest;\n");
    Print(out, "   switch(*pid)\n");
    Print(out, "   {\n");
    const std::vector<CInterfaceItem>& items = model.Events.Items();
    PrintItems(out, items, [&](platform::CGeneratedFile& out, std::size_t i) {
        const CInterfaceItem& event = items[i];
        const std::string nu = UpperCase(event.Name);
        Print(out, "       case ID_%s:\n", nu);
        Print(out, "          Sink_%s();\n", event.Name);
        Print(out, "       break;\n");
    });
    Print(out, "       default:\n");
    // Data, not a format: its %d is for the generated code's OutputConsole.
    Print(out, "%s\n",
          "         OutputConsole(\"[SinkProcessing] *** id = %d is wrong\\n\",*pid);\n");
    Print(out, "       break;\n");
    Print(out, "   }\n");
    Print(out, "}\n");
}
