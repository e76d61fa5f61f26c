/*
 * Builds the named models that the golden test feeds to the generator. Each starts from ModelIn
 * for one server name, then sets just the fields its case is about, and is stored under a case
 * name. That case name is also the directory looked up below the golden root, so renaming a case
 * means moving its files too.
 */
#include "tests/generator/GoldenCases.h"

#include "tests/support/Models.h"

using testing_support::ModelIn;

std::vector<GoldenCase> GoldenCases() {
    std::vector<GoldenCase> cases;

    CWizard alpha = ModelIn("Alpha");
    alpha.Structures = "struct T {\r\n};\r\n";
    alpha.Methods.Add({"Open", "int a"});
    cases.push_back({"alpha", alpha});

    CWizard demo = ModelIn("Demo");
    demo.Methods.Add({"method1", "char* s"});
    demo.Events.Add({"event1", "char* s"});
    cases.push_back({"demo", demo});

    CWizard echo = ModelIn("Echo");
    // The four numbers all differ, so two settings swapped in the generated header would show.
    echo.OutputBufferSize = "4096";
    echo.InputBufferSize = "2048";
    echo.SinkEventBufferSize = "1024";
    echo.PipeTimeout = "250";
    echo.BufferAllocation = "EACH_TIME_BUFFER_ALLOCATION";
    // No line break at the end: the golden header has its closing rule directly after "ECHO_MSG;".
    echo.Structures = "typedef struct {\r\n  int code;\r\n  char text[64];\r\n} ECHO_MSG;";
    echo.Methods.Add({"Connect", ""});
    echo.Methods.Add({"Say", "const char* text"});
    echo.Methods.Add({"Disconnect", "int reason"});
    echo.Events.Add({"Ready", ""});
    echo.Events.Add({"Heard", "const char* text, int size"});
    cases.push_back({"echo", echo});

    cases.push_back({"empty", ModelIn("Empty")});

    // Texts that a formatter or a careless upper-caser would damage, names that
    // collide, a directory that ends in a separator.
    CWizard awkward = ModelIn("Odd_%s$server$");
    awkward.FullPathSource = "src\\";
    awkward.PipeTimeout = "";
    awkward.BufferAllocation = "%d";
    awkward.Structures = "// [Events] \xe4\xf6\xfc\r\n\tint x; // 100%\n";
    awkward.Methods.Add({"Open", ""});
    awkward.Methods.Add({"open", "%s %n"});
    // Each \xe9 ends there because v and n are not hex digits; a letter from a to f would be read
    // as part of the escape.
    awkward.Events.Add({"\xe9v\xe9nement", "char* s"});
    awkward.Events.Add({"Open", ""});
    cases.push_back({"awkward", awkward});

    return cases;
}
