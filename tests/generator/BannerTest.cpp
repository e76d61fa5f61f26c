/*
 * Checks the banner text at the head of generated files, and that a generation gives the same
 * bytes however many threads format it. The banner tests write through a capturing helper and
 * compare whole texts, with the time passed in as a value. The thread test generates a large model
 * twice into memory and compares the results file by file.
 */
#include "generator/Banner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "generator/GenerationRun.h"
#include "platform/host/Clock.h"
#include "platform/output/OutputTarget.h"
#include "tests/support/Capture.h"

using testing_support::WrittenBytes;

TEST(Banner, UpperCaseChangesOnlyAToZ) {
    EXPECT_EQ(UpperCase("Demo_1 x-y"), "DEMO_1 X-Y");
    // Bytes above 0x7f are letters in some code pages, so a conversion that follows the locale
    // could change them.
    EXPECT_EQ(UpperCase("\xe4\xe9\xdf$server$"), "\xe4\xe9\xdf$SERVER$");
    EXPECT_EQ(UpperCase(""), "");
}

TEST(Banner, ShortAndLongFormsTakeTheirFileLineFromTheTable) {
    // 1782291900 is 20628 days and 32700 seconds after the epoch, which is 24-06-2026 at 09:05
    // UTC.
    const platform::UtcTime now = platform::ToUtc(1782291900);
    const std::string shortForm = WrittenBytes([&](platform::CGeneratedFile& out) {
        WriteFileBanner(out, OutputFileRow(OutputFileId::InterfaceHeader), "Demo", now);
    });
    EXPECT_EQ(shortForm,
              "//-----------------------------------------\r\n"
              "//  File: VarnokDemo.h\r\n"
              "//  Created by Morvalen \r\n"
              "//  Date (dd-mm-yyyy):  24-06-2026    Time (hh:mm):09:05\r\n"
              "//-----------------------------------------\r\n"
              "\r\n");
    const std::string longForm = WrittenBytes([&](platform::CGeneratedFile& out) {
        WriteFileBanner(out, OutputFileRow(OutputFileId::ServerMethods), "Demo", now);
    });
    EXPECT_EQ(longForm,
              "//-----------------------------------------\r\n"
              "//  File: VarnokDemoServerMethods.cpp\r\n"
              "//  Created by Morvalen \r\n"
              "//  Date (dd-mm-yyyy):  24-06-2026    Time (hh:mm):09:05\r\n"
              "//------------------------------------------------------\r\n"
              "//-----Save code, that you added, in other file,--------\r\n"
              "//-----because this file will be created repeteadly-----\r\n"
              "//-----by Morvalen at the next time---------------------\r\n"
              "//------------------------------------------------------\r\n"
              "\r\n");
    // The row of the library project asks for no banner, so not even an empty line is written.
    EXPECT_EQ(WrittenBytes([&](platform::CGeneratedFile& out) {
                  WriteFileBanner(out, OutputFileRow(OutputFileId::LibraryProject), "Demo", now);
              }),
              "");
}

TEST(Banner, AListLongEnoughForThreadsGivesTheBytesOfOneThread) {
    // Above the length from which lists are formatted in runs; names and
    // parameters of every length, some long enough to end a run early.
    CWizard model;
    model.Reset();
    model.Server = "Long";
    model.FullPathInclude = model.FullPathSource = model.FullPathInterface = "d";
    for (int i = 0; i < 20000; ++i) {
        std::string name = "n" + std::to_string(i) + std::string(i % 9, 'x');
        // True for i = 0, 4999, 9998, 14997 and 19996, so the long names are spread over the whole
        // list.
        if (i % 4999 == 0)
            name += std::string(40000, 'L');
        // Lengths run from 0 to 16, and every third text is made of line feeds, which grow when
        // written as CR LF. For i = 3 the method's parameters are three line feeds and "%s".
        std::string parameters(i % 17, i % 3 == 0 ? '\n' : 'p');
        model.Methods.Add({name, parameters + "%s"});
        model.Events.Add({"E" + name, parameters});
    }
    auto generate = [&](std::size_t threads) {
        // The default comes back however the generation ends.
        struct DefaultThreadsAfterwards {
            ~DefaultThreadsAfterwards() { platform::SetMostFormattingThreads(0); }
        } restore;
        platform::SetMostFormattingThreads(threads);
        platform::CMemoryTarget memory;
        // The clock stands still at 0; with a real one the two runs could fall in different
        // minutes and differ in their banners.
        GenerateAll(model, platform::CRunContext(memory, platform::HostFileSystem(),
                                                 [] { return std::int64_t{0}; }));
        return memory.Files();
    };
    const auto one = generate(1);
    const auto four = generate(4);
    // Stops the test on a mismatch, because the loop indexes both lists by the length of the
    // first.
    ASSERT_EQ(one.size(), four.size());
    for (std::size_t i = 0; i < one.size(); ++i) {
        EXPECT_EQ(one[i].path, four[i].path);
        // Compared inside EXPECT_TRUE so that a failure prints the path and not two very large
        // texts.
        EXPECT_TRUE(one[i].bytes == four[i].bytes) << one[i].path;
    }
}
