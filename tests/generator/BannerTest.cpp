#include "generator/Banner.h"

#include <gtest/gtest.h>

#include "platform/host/Clock.h"
#include "tests/support/Capture.h"

using testing_support::WrittenBytes;

TEST(Banner, UpperCaseChangesOnlyAToZ) {
    EXPECT_EQ(UpperCase("Demo_1 x-y"), "DEMO_1 X-Y");
    EXPECT_EQ(UpperCase("\xe4\xe9\xdf$server$"), "\xe4\xe9\xdf$SERVER$");
    EXPECT_EQ(UpperCase(""), "");
}

TEST(Banner, ShortAndLongFormsTakeTheirFileLineFromTheTable) {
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
    EXPECT_EQ(WrittenBytes([&](platform::CGeneratedFile& out) {
                  WriteFileBanner(out, OutputFileRow(OutputFileId::LibraryProject), "Demo", now);
              }),
              "");
}
