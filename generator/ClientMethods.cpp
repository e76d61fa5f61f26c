/*
 * Generates C++ source text for a client class, with names taken from the model's method and event
 * lists. A fixed prologue comes first, then one request function per method, then one sink handler
 * per event, each list in its own order through PrintItems. The generated requests start with an
 * identifier built from the upper-cased name.
 */
#include <cstddef>
#include <string>
#include <vector>

#include "generator/Banner.h"
#include "generator/Writers.h"
#include "model/Wizard.h"
#include "platform/output/Format.h"

// The client's bodies for the user to complete: a request function per method
// that sends the method identifier, and an empty sink handler per event.
void WriteClientMethods(const CWizard& model, platform::CGeneratedFile& out) {
    Print(out, "#include \"StdAfx.h\"\n");
    Print(out, "#include \"Varnok.h\"\n");
    Print(out, "#include \"Varnok%s.h\"\n", model.Server);
    Print(out, "//  To add here your include files\n\n");
    Print(out, "//-----------------------------------------\n\n");

    const std::vector<CInterfaceItem>& methods = model.Methods.Items();
    // A long list is formatted by several threads, so this body only reads the model and prints.
    // It must write to its own out parameter, which hides the outer one and may be a different
    // file object for each run.
    PrintItems(out, methods, [&](platform::CGeneratedFile& out, std::size_t i) {
        const CInterfaceItem& method = methods[i];
        const std::string nu = UpperCase(method.Name);
        Print(out, "DWORD CVarnok%sClient::\n", model.Server);
        Print(out, "%s(%s)\n", method.Name, method.Parameters);
        Print(out, "//method1(char* s)  (sample)\n");
        Print(out, "{\n");
        // Until the user adds data, the request is the identifier alone.
        Print(out, "   DWORD size = sizeof(DWORD);\n");
        Print(out, "   char* request;\n\n");
        // The generated function borrows the shared OutputString in one-time mode and otherwise
        // allocates, which is why the delete[] printed further down is conditional too.
        Print(out, "  if (BufferAllocation == ONE_TIME_BUFFER_ALLOCATION)\n");
        Print(out, "    request = OutputString;\n");
        Print(out, "  else\n");
        Print(out, "    request = new char[InputBufferSize];\n");
        Print(out, "//  Add your code here:\n");
        Print(out, "//  size = sizeof(DWORD) +  strlen(s) + 1;    (sample)\n");
        Print(out, "//  strcpy(&request[sizeof(DWORD)],s);        (sample)\n\n");
        Print(out, "  BOOL fSuccess;\n");
        Print(out, "  DWORD cbWritten;\n");
        Print(out, "  DWORD* pdw = (DWORD*)request;\n");
        // The upper-cased name forms the constant: a method getItem sends ID_GETITEM. Names that
        // differ only in case would give the same constant.
        Print(out, "  *pdw = ID_%s;\n", nu);
        Print(out, "  fSuccess = WriteToPipe(\n");
        Print(out, "   hPipe,                  // pipe handle\n");
        Print(out, "   request,                // message\n");
        Print(out, "   size,                   // message length\n");
        Print(out, "   &cbWritten              // bytes written\n");
        Print(out, "     );\n");
        Print(out, "  if (! fSuccess)\n");
        // Data, and without a line end of its own: no empty line follows it.
        Print(out, "%s\n", "    OutputConsole(\"Error:  WriteFile\\n\");");
        Print(out, "  if (BufferAllocation == EACH_TIME_BUFFER_ALLOCATION)\n");
        // The buffer came from new[].
        Print(out, "    delete[] request;\n");
        Print(out, "// here place for reply code\n");
        Print(out, " return Error;\n");
        Print(out, "}\n");
        Print(out, "//-----------------------------------------\n");
    });

    const std::vector<CInterfaceItem>& events = model.Events.Items();
    PrintItems(out, events, [&](platform::CGeneratedFile& out, std::size_t i) {
        const CInterfaceItem& event = events[i];
        Print(out, "void CVarnok%sClient::\n", model.Server);
        Print(out, "Sink_%s()\n", event.Name);
        Print(out, "{\n");
        Print(out, "  char* pData = SinkInputString + sizeof(DWORD);\n");
        // The handler takes no arguments, so the parameter list is printed as a reminder of what
        // to unpack from pData, which starts just past the identifier.
        Print(out, "  // parameters: %s\n", event.Parameters);
        Print(out, "\n");
        Print(out, "//  Add your code here\n");
        Print(out, "}\n");
    });
}
