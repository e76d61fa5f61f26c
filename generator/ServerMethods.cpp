/*
 * Prints the C++ source of the generated server class: first a commented-out sample of a reply,
 * then the includes, then one body per method and one per event. The model is only read, and the
 * text goes straight to the output file in the order of the Print calls. Class, handler and
 * identifier names are built from the model's strings, and the handler names must stay the same as
 * the calls that WriteServerDispatch prints.
 */
#include <cstddef>
#include <string>
#include <vector>

#include "generator/Banner.h"
#include "generator/Writers.h"
#include "model/Wizard.h"
#include "platform/output/Format.h"

// The server's bodies for the user to complete: an empty handler per method
// and a sender per event that writes the event identifier to every client.
void WriteServerMethods(const CWizard& model, platform::CGeneratedFile& out) {
    // How a handler replies; written once, whatever the lists hold.
    Print(out, "// You can use the following code as a sample for reply to Client \n\n");
    // In this mode the sample borrows the buffer ptmp1 already holds, so its later delete is tied
    // to the other mode.
    Print(out, "//  if (BufferAllocation == ONE_TIME_BUFFER_ALLOCATION)\n");
    Print(out, "//     output_str = ptmp1->OutputString;\n");
    Print(out, "//  else\n");
    Print(out, "//     output_str = new char[OutputBufferSize];\n");
    Print(out, "//  DWORD* pID = (DWORD*)output_str;\n");
    Print(out, "//  char*  p = &output_str[sizeof(DWORD)];\n");
    Print(out, "//   theApp.m_pMainWnd->\n");
    Print(out, "//   *pID = VRNK_ANSWER;\n");
    Print(out, "//  Prepare data for reply\n\n");
    // The doubled backslash puts the two characters \n into the generated file; a real line break
    // here would push the end of the statement out of its comment.
    Print(out, "//   strcpy(p, \"It is reply from Server  (sample) \\n\");\n");
    // Text, terminating zero and leading identifier all count: the 35 characters of the sample
    // text give 35 + 1 + 4 = 40 bytes.
    Print(out, "//   cbReplyBytes = strlen(p) + 1 + sizeof(DWORD);  (sample) \n");
    Print(out, "//   fSuccess = WriteToPipe(\n");
    Print(out, "//       ptmp1->hPipe,     // handle to pipe\n");
    Print(out, "//       output_str,       // buffer to write from\n");
    Print(out, "//       cbReplyBytes,     // number of bytes to write\n");
    Print(out, "//       &cbWritten);      // number of bytes written\n");
    Print(out, "//   if (BufferAllocation == EACH_TIME_BUFFER_ALLOCATION)\n");
    Print(out, "//     delete output_str;\n");
    // A short write counts as a failure too, not only a failed call.
    Print(out, "//    if (! fSuccess || cbReplyBytes != cbWritten)\n");
    Print(out, "//       Disconnection(ptmp1);\n");
    Print(out, "//-----------------------------------------\n\n");

    // Only comments may precede this include: with precompiled headers, MSVC ignores whatever
    // stands above it.
    Print(out, "#include \"StdAfx.h\"\n");
    Print(out, "#include \"Varnok.h\"\n");
    Print(out, "#include \"Varnok%s.h\"\n", model.Server);
    Print(out, "//  To add here your include files\n\n");

    // A handler gets only the raw request; the method's parameter text is a
    // client-side matter.
    const std::vector<CInterfaceItem>& methods = model.Methods.Items();
    PrintItems(out, methods, [&](platform::CGeneratedFile& out, std::size_t i) {
        const CInterfaceItem& method = methods[i];
        Print(out, "//-----------------------------------------\n\n");
        Print(out, "void CVarnok%sServer::\n", model.Server);
        // The name keeps its case here, while the dispatch upper-cases it for the case label: Open
        // gives ID_OPEN but calls Open(ptmp1).
        Print(out, "%s(TMP_STRUCT1* ptmp1)\n", method.Name);
        Print(out, "{\n");
        Print(out, "//  To add here your code\n\n");
        Print(out, "//  char*  input_str;\n");
        // Skips the identifier that the dispatch has already switched on.
        Print(out, "//  input_str = ptmp1->InputString + sizeof(DWORD);\n\n");
        Print(out, "//  To add here your code for reply if it is needed\n\n");
        Print(out, "}\n");
    });

    const std::vector<CInterfaceItem>& events = model.Events.Items();
    PrintItems(out, events, [&](platform::CGeneratedFile& out, std::size_t i) {
        const CInterfaceItem& event = events[i];
        const std::string nu = UpperCase(event.Name);
        Print(out, "//-----------------------------------------\n\n");
        Print(out, "void CVarnok%sServer::\n", model.Server);
        // The parameter text is pasted unchanged, so it must be a valid C++ parameter list: Done
        // with "char* s" gives Event_Done(char* s).
        Print(out, "Event_%s(%s)\n", event.Name, event.Parameters);
        Print(out, "//Event_event1(char* s)                         (sample)\n\n");
        Print(out, "{\n");
        Print(out, "     int i;\n");
        Print(out, "     VAR_NOK_DATA cpd;\n");
        Print(out, "     DWORD cbWritten = 0,fSuccess = 0;\n");
        // A variable, because the write below needs an address to send from.
        Print(out, "     DWORD id = ID_%s;\n\n", nu);
        Print(out, "\n//----- Prepare here data to send to Client -------------\n");
        Print(out, "//char buffer[100];                              (sample)\n");
        Print(out, "//memcpy(buffer,(char*)&id,sizeof(id));          (sample)\n");
        Print(out, "//memcpy(&buffer[sizeof(id)],s,strlen(s) + 1);   (sample)\n\n");
        // The lock covers the whole loop, writes included, so the client list cannot change under
        // the index for code that takes the same lock. User code added inside the loop must not
        // return early, or the lock stays held.
        Print(out, "     EnterCriticalSection(&CritSectClients);\n");
        Print(out, "     for (i = 0;i < Clients.GetSize();i++)\n");
        Print(out, "     {\n");
        Print(out, "\n//----- To add here data to send to Client -------------\n");
        Print(out, "//parameters: %s\n", event.Parameters);
        Print(out, "     \n");
        Print(out, "        cpd = Clients.GetAt(i);\n");
        Print(out, "        fSuccess = WriteToPipe(\n");
        Print(out, "                      cpd.hPipeEvents,           // handle to pipe\n");
        // Until the user edits the body, clients receive the identifier alone and none of the
        // event's arguments.
        Print(out, "                      (char*)&id,                // buffer to write from\n");
        Print(out,
              "                      sizeof(id),                // number of bytes to write\n");
        // Buffer and length must be swapped together: for s = "abc" the sample sends 4 + 3 + 1 = 8
        // bytes.
        Print(out, "// 2 following lines instead of 2 previous lines as a sample\n");
        Print(out, "//buffer,    (sample)\n");
        Print(out, "//sizeof(id) + strlen(s) + 1,  (sample)\n\n");
        Print(out, "                      &cbWritten );              // number of bytes written\n");
        Print(out, "     }\n");
        Print(out, "     LeaveCriticalSection(&CritSectClients);\n");
        Print(out, "}\n");
    });
}
