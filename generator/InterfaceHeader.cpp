/*
 * Prints one C++ header that declares both ends of a pipe service, so that client and server code
 * compile against the same sizes, identifiers and signatures. The model is only read, and its text
 * is written from top to bottom in a single pass. The order of the output matters: the classes use
 * the macros, and may use the user's structures, printed above them. Each method and each event
 * appears three times, once as an identifier and once in each class, from the same two lists.
 */
#include <cstddef>
#include <string>
#include <vector>

#include "generator/Banner.h"
#include "generator/Writers.h"
#include "model/Wizard.h"
#include "platform/output/Format.h"

// The interface of the service: buffer macros, the user's structures, the
// request and event identifiers and the two class declarations.
void WriteInterfaceHeader(const CWizard& model, platform::CGeneratedFile& out) {
    // Macros and enumerations take the upper-cased server name, classes take it as typed: Bank
    // gives BANK_PIPE_TIMEOUT and ID_VARNOK_BANK, but CVarnokBankClient.
    const std::string su = UpperCase(model.Server);
    const std::vector<CInterfaceItem>& methods = model.Methods.Items();
    const std::vector<CInterfaceItem>& events = model.Events.Items();

    Print(out, "#define %s_OUTPUT_BUFFER_SIZE        %s\n", su, model.OutputBufferSize);
    Print(out, "#define %s_INPUT_BUFFER_SIZE        %s\n", su, model.InputBufferSize);
    Print(out, "#define %s_SINK_EVENT_BUFFER_SIZE        %s\n", su, model.SinkEventBufferSize);
    Print(out, "#define %s_PIPE_TIMEOUT        %s\n", su, model.PipeTimeout);
    Print(out, "#define %s_BUFFER_ALLOCATION        %s\n\n", su, model.BufferAllocation);
    Print(out, "//--- Structures ---------------\n\n");
    // Passed as an argument, not as the format, so a percent sign in the user's text is printed as
    // it stands. No line end is added: the text has to bring its own last one.
    Print(out, "%s", model.Structures);
    Print(out, "//------------------------------\n\n");

    // Request identifiers count up from VRNK_USER in list order; the client and
    // the server must agree on them.
    Print(out, "typedef enum ID_VARNOK_%s\n", su);
    Print(out, "{\n");
    // Methods Open and Close give ID_OPEN = VRNK_USER and then ID_CLOSE, which the compiler makes
    // VRNK_USER + 1. Inserting or moving a method therefore renumbers those after it.
    PrintItems(out, methods, [&](platform::CGeneratedFile& out, std::size_t i) {
        const std::string nu = UpperCase(methods[i].Name);
        if (i == 0)
            Print(out, "  ID_%s = VRNK_USER,\n", nu);
        else
            Print(out, "  ID_%s,\n", nu);
    });
    Print(out, "};\n\n");

    // No events, no event enumeration at all.
    if (!events.empty()) {
        Print(out, "typedef enum ID_EVENT_%s\n", su);
        Print(out, "{\n");
        // Both enumerations are unscoped and share the ID_ prefix, so a name has to be unique
        // across the two lists once upper-cased.
        PrintItems(out, events, [&](platform::CGeneratedFile& out, std::size_t i) {
            const std::string nu = UpperCase(events[i].Name);
            if (i == 0)
                Print(out, "  ID_%s = VRNK_EVENT,\n", nu);
            else
                Print(out, "  ID_%s,\n", nu);
        });
        Print(out, "};\n\n");
    }

    Print(out, "//-------------------------------------------------\n");
    // Declared ahead because the server's constructor takes a pointer to it, which needs no full
    // definition.
    Print(out, "class CVarnokTracerClient;\n");
    Print(out, "class CVarnok%sClient  : public CVarnokClient\n", model.Server);
    Print(out, "{\n");
    Print(out, "  public:\n");
    Print(out, "   CVarnok%sClient()\n", model.Server);
    Print(out, "         : CVarnokClient\n");
    Print(out, "         (\n");
    // The base constructor takes these by position, so the order of the lines decides which size
    // is which.
    Print(out, "            %s_BUFFER_ALLOCATION,\n", su);
    Print(out, "            %s_INPUT_BUFFER_SIZE,\n", su);
    Print(out, "            %s_OUTPUT_BUFFER_SIZE,\n", su);
    Print(out, "            %s_SINK_EVENT_BUFFER_SIZE,\n", su);
    Print(out, "            %s_PIPE_TIMEOUT\n", su);
    Print(out, "         )\n");
    Print(out, " {}\n");
    Print(out, "//------------------ Sended to Server ---------\n");
    // The client keeps the user's parameter list, the server's method takes only the request
    // structure: Open with int id gives DWORD Open (int id) here and void Open (TMP_STRUCT1*
    // ptmp1) there.
    PrintItems(out, methods, [&](platform::CGeneratedFile& out, std::size_t i) {
        Print(out, "   DWORD %s (%s);\n", methods[i].Name, methods[i].Parameters);
    });
    Print(out, "//------------------ Received from Server -- (Sink) -------\n");
    Print(out, "   void SinkProcessing(char* chRequest,DWORD cbBytesRead,\n");
    Print(out, "             char* chReply,DWORD* pcbReplyBytes);\n");
    // Events run the other way: the server's Event_ function has the parameters, the client's
    // Sink_ function none.
    PrintItems(out, events, [&](platform::CGeneratedFile& out, std::size_t i) {
        Print(out, "   void Sink_%s ();\n", events[i].Name);
    });
    Print(out, "};\n");

    // The server's constructor takes the output size before the input size,
    // the client's the other way round.
    Print(out, "//-------------------------------------------------\n");
    Print(out, "class CVarnok%sServer  : public CVarnokServer\n", model.Server);
    Print(out, "{\n");
    Print(out, "  public:\n");
    // The pipe name has no default and so has to stay first: in C++ the parameters after a
    // defaulted one need defaults too.
    Print(out, "   CVarnok%sServer( char*  PipeName_par,\n", model.Server);
    Print(out, "      CVarnokTracerClient* pVarnokTracerC_p = 0,\n");
    Print(out, "      DWORD BufferAllocation_par        = %s_BUFFER_ALLOCATION,\n", su);
    Print(out, "      DWORD OutputBufferSize_par        = %s_OUTPUT_BUFFER_SIZE,\n", su);
    Print(out, "      DWORD InputBufferSize_par         = %s_INPUT_BUFFER_SIZE,\n", su);
    Print(out, "      DWORD SinkEventBufferSize_par     = %s_SINK_EVENT_BUFFER_SIZE,\n", su);
    Print(out, "      DWORD PipeTimeOut_par             = %s_PIPE_TIMEOUT)\n", su);
    Print(out, ": CVarnokServer(PipeName_par,\n");
    Print(out, "      pVarnokTracerC_p,\n");
    Print(out, "      BufferAllocation_par,\n");
    Print(out, "      OutputBufferSize_par,\n");
    Print(out, "      InputBufferSize_par,\n");
    Print(out, "      SinkEventBufferSize_par,\n");
    Print(out, "      PipeTimeOut_par )  {}\n");
    Print(out, "//------------------------ Virtual Functions ----------------\n");
    // Printed as comments, so the generated class does not declare these two.
    Print(out, "// void PostCreateStep(int index);\n");
    Print(out, "// void Disconnection(TMP_STRUCT1* ptmp1);\n");
    Print(out, "//------------------------ Received from Clients ------------\n");
    Print(out, "   void UserProcessing (TMP_STRUCT1* ptmp1);\n");
    Print(out, "//------- parameter TMP_STRUCT1* ptmp from UserProcessing parameter -----\n");
    PrintItems(out, methods, [&](platform::CGeneratedFile& out, std::size_t i) {
        Print(out, "   void %s (TMP_STRUCT1* ptmp1);\n", methods[i].Name);
    });
    Print(out, "//------------------------ Sended to Clients ------------\n");
    PrintItems(out, events, [&](platform::CGeneratedFile& out, std::size_t i) {
        Print(out, "   void Event_%s (%s);\n", events[i].Name, events[i].Parameters);
    });
    Print(out, "};\n");
}
