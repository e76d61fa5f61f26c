/*
 * Checks where generated files go and under which names. One test runs the generator into memory
 * and compares the written paths, in order, with a literal list and with the OutputFiles table.
 * The next checks the list of paths the model itself reports, which has its own order and
 * spelling. The last checks which server names are accepted, since the name becomes part of the
 * file names.
 */
#include "generator/OutputFiles.h"

#include <gtest/gtest.h>

#include "generator/GenerationRun.h"
#include "platform/output/OutputTarget.h"
#include "platform/output/RunContext.h"
#include "tests/support/Models.h"

using testing_support::ModelIn;

TEST(OutputFiles, TheRunWritesEachRowsPathInTableOrder) {
    CWizard model = ModelIn("Alpha", "C:\\Inc", "C:\\Src", "C:\\Ifc");
    platform::CMemoryTarget memory;
    GenerateAll(model, platform::CRunContext(memory));
    std::vector<std::string> written;
    for (const platform::CMemoryTarget::File& file : memory.Files())
        written.push_back(file.path);
    EXPECT_EQ(written, (std::vector<std::string>{
                           "C:\\Ifc\\Alpha.pid",
                           "C:\\Inc\\VarnokAlpha.h",
                           "C:\\Src\\GVarnokAlphaClient.cpp",
                           "C:\\Src\\GVarnokAlphaServer.cpp",
                           "C:\\Src\\VarnokAlphaClientMethods.cpp",
                           "C:\\Src\\VarnokAlphaServerMethods.cpp",
                           "C:\\Src\\ConnectionAlpha.dsp",
                           "C:\\Src\\stdafx.cpp",
                           "C:\\Src\\stdafx.h",
                       }));
    // The list above pins the literal paths; this ties the same order to the table, so row 0 has
    // to give C:\Ifc\Alpha.pid. Reordering the table means reordering that list.
    for (std::size_t i = 0; i < written.size(); ++i)
        EXPECT_EQ(written[i], OutputFilePath(model, OutputFiles()[i]));
}

// The order here is not the write order: ConnectionAlpha.dsp comes second instead of seventh, and
// StdAfx.h keeps capitals that the written stdafx.h lacks.
TEST(OutputFiles, TheListShowsNinePathsTopToBottom) {
    CWizard model = ModelIn("Alpha", "C:\\Inc", "C:\\Src", "C:\\Ifc");
    EXPECT_EQ(model.ProjectFilePath(), "C:\\Ifc\\Alpha.pid");
    EXPECT_EQ(model.OutputFileList(model.ProjectFilePath()),
              (std::vector<std::string>{
                  "C:\\Ifc\\Alpha.pid",
                  "C:\\Src\\ConnectionAlpha.dsp",
                  "C:\\Src\\StdAfx.h",
                  "C:\\Src\\StdAfx.cpp",
                  "C:\\Inc\\VarnokAlpha.h",
                  "C:\\Src\\GVarnokAlphaServer.cpp",
                  "C:\\Src\\GVarnokAlphaClient.cpp",
                  "C:\\Src\\VarnokAlphaServerMethods.cpp",
                  "C:\\Src\\VarnokAlphaClientMethods.cpp",
              }));
    // The first entry is the path it is given; an empty source directory shows as is.
    model.FullPathSource = "";
    // With an empty source directory the separator is still put before the file name, which gives
    // the leading backslash expected in the last entry.
    std::vector<std::string> list = model.OutputFileList("D:\\other.pid");
    EXPECT_EQ(list.front(), "D:\\other.pid");
    EXPECT_EQ(list.back(), "\\VarnokAlphaClientMethods.cpp");
}

TEST(OutputFiles, AServerNameThatCannotNameFilesIsRefused) {
    // An empty error means the name is accepted, as for the one with percent signs, dollar signs
    // and a space. The NUL case passes the length 6 (A, l, NUL, p, h, a), because a string built
    // from the bare literal would stop at "Al" and hold no NUL.
    struct Case {
        std::string server;
        std::string error;
    } cases[] = {
        {"Alpha", ""},
        {"Odd_%s$server$ x", ""},
        {"", "Error: Server name is empty!"},
        {"..\\..\\x",
         "Error: Server name ..\\..\\x holds \"\\\" or \"/\": it is part of every file name and "
         "would put files outside their directories"},
        {"a/b",
         "Error: Server name a/b holds \"\\\" or \"/\": it is part of every file name and would "
         "put files outside their directories"},
        {std::string("Al\0pha", 6),
         "Error: Server name holds a NUL byte: it is part of every file name, and no file name "
         "can hold one"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ServerNameError(c.server), c.error) << c.server;
}
