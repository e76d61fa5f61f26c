/*
 * Checks how a CWizard model is written to a project file and read back, and what the reader says
 * about lines it cannot use. The tests build an expected model from Reset plus a few changes, read
 * a fixture, a temporary file or a simulated stream, and compare the two models with
 * ExpectSameModel. Warnings and failures arrive through a listener; when a read fails without one,
 * the failure lands in the installed error messages. Tests that need another file system or output
 * target install a changed run context, which has to stay alive as long as it is installed. The
 * last two tests take the line-level functions ReadKeyValue and IsSectionHeader by themselves.
 */
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include "model/ProjectFile.h"
#include "model/Wizard.h"
#include "platform/host/Scoped.h"
#include "platform/host/TextReader.h"
#include "platform/output/Messages.h"
#include "platform/output/OutputTarget.h"
#include "platform/output/RunContext.h"
#include "platform/output/Trace.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/MemoryFileSystem.h"
#include "tests/support/ModelExpect.h"
#include "tests/support/TempDir.h"

using testing_support::ExpectSameModel;
using testing_support::ReadBytes;
using testing_support::ScopedCurrentDirectory;
using testing_support::TempDir;

namespace {

// The macro is joined to the literal by the compiler, so it must expand to a string literal. The
// closing slash lets tests append a bare file name.
const std::string kFixtures = MORVALEN_SOURCE_DIR "/tests/fixtures/project/";

// Sets only the fields the tests care about. The buffer sizes, timeout and allocation mode stay as
// Reset leaves them, and Events stays empty, so the expected file text below depends on Reset as
// well as on these lines.
CWizard AlphaExample() {
    CWizard wizard;
    wizard.Reset();
    wizard.Server = "Alpha";
    wizard.FullPathInclude = "C:\\Inc";
    wizard.FullPathSource = "C:\\Src";
    wizard.FullPathInterface = "C:\\Ifc";
    wizard.Structures = "struct T {\r\n};\r\n";
    wizard.Methods.Add({"Open", "int a"});
    return wizard;
}

// Reset comes first because a key missing from the file leaves its field alone. A failed read is
// recorded but does not stop the test, so the caller still gets a model to compare. No listener is
// passed, so warnings are not seen here.
CWizard ReadInto(const std::string& path) {
    CWizard wizard;
    wizard.Reset();
    EXPECT_TRUE(wizard.ReadProjectFile(path));
    return wizard;
}

// Collects what the reader tells, as "LINE: TEXT".
class CollectingListener : public CProjectFileListener {
  public:
    // Keeps the order of the calls, so tests can compare the whole list and thereby also catch an
    // extra or a missing warning.
    void Ignored(int line, const std::string& what) override {
        warnings.push_back(std::to_string(line) + ": " + what);
    }
    // Joins the message and its reason with " | " so that one string shows both. The expected
    // texts in the tests use the same form.
    void Unreadable(const std::string& message, const std::string& reason) override {
        unreadable.push_back(message + " | " + reason);
    }
    std::vector<std::string> warnings;
    std::vector<std::string> unreadable;
};

// An empty result means only that nothing was ignored if the read succeeded too, hence the check
// inside.
std::vector<std::string> WarningsOf(const std::string& path) {
    CWizard wizard;
    wizard.Reset();
    CollectingListener listener;
    EXPECT_TRUE(wizard.ReadProjectFile(path, &listener));
    return listener.warnings;
}

}  // namespace

TEST(ProjectFile, WritesTheAlphaExampleLineForLine) {
    // Kept in memory: where the project file would go is a drive's root on
    // some hosts.
    platform::CMemoryTarget memory;
    // The installer is given the address of this context, and the context refers to the memory
    // target. Locals are destroyed in reverse order, so declaring target, context and installer in
    // this order keeps the first two alive while installed.
    const platform::CRunContext context = platform::InstalledContext().WithTarget(memory);
    platform::Scoped<platform::InstallContext> installed(&context);
    CWizard wizard = AlphaExample();
    wizard.WriteProjectFile();
    // The path is FullPathInterface, a backslash, then Server with ".pid". The Structures text
    // already ends in a line end and the writer adds one more, which gives the blank line before
    // [Methods]. An empty list still gets its header, as [Events] shows.
    EXPECT_EQ(memory.BytesOf("C:\\Ifc\\Alpha.pid"),
              "[General]\r\n"
              "Server=Alpha\r\n"
              "FullPathInclude=C:\\Inc\r\n"
              "FullPathSource=C:\\Src\r\n"
              "FullPathInterface=C:\\Ifc\r\n"
              "\r\n"
              "[Buffers]\r\n"
              "OutputBufferSize=10240\r\n"
              "InputBufferSize=10240\r\n"
              "SinkEventBufferSize=10240\r\n"
              "PipeTimeout=5000\r\n"
              "BufferAllocation=ONE_TIME_BUFFER_ALLOCATION\r\n"
              "\r\n"
              "[Structures]\r\n"
              "struct T {\r\n"
              "};\r\n"
              "\r\n"
              "[Methods]\r\n"
              "Name=Open\r\n"
              "Parameters=int a\r\n"
              "\r\n"
              "[Events]\r\n");
}

// Saving, reading and saving again must be a fixed point. The model holds values that a careless
// writer or reader would alter.
TEST(ProjectFile, SaveOpenSaveGivesTheSameBytesAndModel) {
    CWizard awkward;
    awkward.Reset();
    awkward.Server = "Odd_1";
    // The path already ends in a backslash, which has to come back unchanged.
    awkward.FullPathInclude = "inc dir\\";
    awkward.FullPathSource = "src";
    awkward.FullPathInterface = "ifc";
    // An empty value must be read back as empty. The rereading model starts from Reset, so a
    // reader that skipped "OutputBufferSize=" would leave the default there and the comparison
    // would fail.
    awkward.OutputBufferSize = "";
    // Would be mangled, or worse, if a value were ever used as a printf format instead of as data.
    awkward.PipeTimeout = "%s%d%n";
    awkward.BufferAllocation = "EACH_TIME_BUFFER_ALLOCATION";
    // The same item twice, without parameters: the list keeps duplicates and their order, and an
    // empty "Parameters=" still completes an item.
    awkward.Methods.Add({"Open", ""});
    awkward.Methods.Add({"Open", ""});
    // Has an "=" inside the value and a space at its end. Only the first "=" of the line
    // separates, and values are not trimmed.
    awkward.Methods.Add({"Send", "const char* text, int size = 0 "});
    // These bytes are not valid UTF-8, so they survive only if text is carried as plain bytes.
    awkward.Events.Add({"Ready", "\xe4\xf6\xfc"});

    // The writer puts one line end after the text and the reader has to take exactly one away. For
    // example "no line end" is followed directly by [Methods], while "\r\n\r\n" must keep both of
    // its own line ends. The last text has a header name in mid-line, which must not end the
    // section.
    const char* structures[] = {"",         "struct T {\r\n};\r\n", "no line end",
                                "\r\n\r\n", "a\r\n\r\nb",           "  // [General] inside\r\nx"};
    for (const char* text : structures) {
        SCOPED_TRACE(text);
        TempDir dir;
        // The model's paths are relative, so the working directory decides where the file lands.
        // Nothing here creates "ifc"; writing has to.
        ScopedCurrentDirectory cwd(dir.Path());
        awkward.Structures = text;
        awkward.WriteProjectFile();
        // Taken before the second save, which overwrites the same file.
        std::string first = ReadBytes("ifc/Odd_1.pid");

        // The path has a backslash here and a slash in ReadBytes, and both must reach the same
        // file on any host.
        CWizard reread = ReadInto("ifc\\Odd_1.pid");
        ExpectSameModel(reread, awkward);
        reread.WriteProjectFile();
        EXPECT_EQ(ReadBytes("ifc/Odd_1.pid"), first);
        EXPECT_EQ(WarningsOf("ifc\\Odd_1.pid"), std::vector<std::string>{});
    }
}

TEST(ProjectFile, HandEditedFiles) {
    CWizard defaults;
    defaults.Reset();
    struct Case {
        const char* file;
        // A plain function pointer, so the lambdas in the table cannot capture anything. Each one
        // changes a model fresh from Reset into what the file should give.
        void (*expect)(CWizard& model);
        std::vector<std::string> warnings;  // none for blank lines and structures text
        // The first line that writing the model again would drop.
        int dropped = 0;
    } cases[] = {
        {"empty.pid", [](CWizard&) {}, {}},
        {"ignored-lines.pid",
         [](CWizard& m) {
             // Server stays "Alpha" although a later Server line stands under [Buffers]: a known
             // key in the wrong section is reported and not applied.
             m.Server = "Alpha";
             m.FullPathSource = "still-general";
             m.PipeTimeout = "7000";
         },
         {"1: line before the first section header is ignored",
          "2: line before the first section header is ignored",
          "6: unknown key \"NoSuchKey\" is ignored", "7: line without \"=\" is ignored",
          "8: unknown section \"[Unknown]\" is ignored",
          "13: key \"Server\" belongs in [General], not [Buffers]; the line is ignored"},
         1},
        {"case-sensitive-keys.pid",
         [](CWizard& m) { m.Server = "Right"; },
         {"2: unknown key \"server\" is ignored (keys are case-sensitive: \"Server\")",
          "4: unknown section \"[buffers]\" is ignored (section names are case-sensitive: "
          "\"[Buffers]\")",
          "5: key \"PipeTimeout\" belongs in [Buffers], not [General]; the line is ignored"},
         2},
        // What common Windows editors save: the mark is skipped, the file is read.
        {"byte-order-mark.pid",
         [](CWizard& m) {
             // The mark is worth a warning but is no lost line, so the dropped line stays 0 here.
             // Warnings and dropped lines are not the same count.
             m.Server = "Marked";
             m.FullPathInclude = "inc";
         },
         {"1: a UTF-8 byte-order mark was skipped"}},
        {"repeated-sections.pid",
         [](CWizard& m) {
             // When a section comes again, a single value is replaced by the later one, while
             // items are appended to the list and structures text is continued on a new line.
             m.Server = "Second";
             m.Methods.Add({"A", "int a"});
             m.Methods.Add({"B", ""});
             m.Structures = "one\r\ntwo";
         },
         {}},
        {"orphan-lines.pid",
         [](CWizard& m) {
             m.Methods.Add({"", "no name yet"});
             m.Methods.Add({"Close", "int how"});
             m.Events.Add({"", "no inherited name"});
         },
         {"2: \"Parameters=\" line with no \"Name=\" line before it in its section adds an item "
          "with an empty name",
          "3: \"Name=\" line with no \"Parameters=\" line after it adds nothing",
          "6: \"Name=\" line with no \"Parameters=\" line after it adds nothing",
          "8: \"Parameters=\" line with no \"Name=\" line before it in its section adds an item "
          "with an empty name"},
         3},
        {"header-in-structures.pid",
         [](CWizard& m) {
             // " [Methods]" stays text because of its leading space; a header must be the exact
             // line.
             m.Structures = "struct T { int a; }; // see [Events] below\r\n [Methods]";
             m.Methods.Add({"Open", "int a"});
         },
         {}},
        {"key-pattern-inside-value.pid",
         [](CWizard& m) {
             // The key is what stands before the first "=", so "Server=Name=Server=" gives the
             // value "Name=Server=".
             m.Server = "Name=Server=";
             m.FullPathInclude = "C:\\Server=X";
             m.Methods.Add({"Open", "int Name=0"});
             m.Methods.Add({"Open", "Name=again"});
         },
         {"2: unknown key \" Server\" is ignored"},
         2},
        {"long-lines.pid",
         [](CWizard& m) {
             m.Server = std::string(5000, 'x');
             m.Structures = std::string(5000, 'y');
         },
         {}},
        {"long-key.pid",
         [](CWizard&) {},
         {"2: unknown key \"" + std::string(60, 'K') + "...\" is ignored",
          "3: unknown section \"[" + std::string(59, 'S') + "...\" is ignored"},
         2},
        {"no-final-line-end.pid",
         [](CWizard& m) {
             // The last line counts in full even when no line end follows it.
             m.Server = "Alpha";
             m.Methods.Add({"Open", "int a"});
         },
         {}},
        {"lf-only.pid",
         [](CWizard& m) {
             // The model holds "\r\n" in structures text whichever line ends the file uses, so the
             // result equals that of AlphaExample.
             m.Server = "Alpha";
             m.Structures = "struct T {\r\n};\r\n";
             m.Methods.Add({"Open", "int a"});
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        platform::ErrorCollector errors;
        CWizard expected;
        expected.Reset();
        c.expect(expected);
        ExpectSameModel(ReadInto(kFixtures + c.file), expected);
        // Ignored lines are not errors: without a listener they leave no message, even for the
        // fixtures that produce warnings.
        EXPECT_TRUE(errors.Messages().empty());

        // Listening changes nothing that is read.
        CWizard listened;
        listened.Reset();
        CollectingListener listener;
        EXPECT_TRUE(listened.ReadProjectFile(kFixtures + c.file, &listener));
        ExpectSameModel(listened, expected);
        EXPECT_EQ(listener.warnings, c.warnings);

        // As the command line reads it: the same model, and what it would drop.
        CWizard source;
        source.Reset();
        CProjectFileRead read;
        // The first dropped line is worked out without a listener too, so a caller can ask for it
        // without collecting warnings.
        EXPECT_TRUE(ReadProjectSource(source, {kFixtures + c.file}, nullptr, read));
        ExpectSameModel(source, expected);
        EXPECT_EQ(read.firstDroppedLine, c.dropped);
        EXPECT_TRUE(read.regularFile);
    }
}

// A file that grows while it is read (an editor saving, a log appended to) is
// read as it was when it was opened.
TEST(ProjectFile, AFileThatGrowsWhileReadIsReadUpToItsSizeWhenOpened) {
    TempDir dir;
    const std::string path = dir / "p.pid";
    testing_support::WriteBytes(path, "[General]\r\nServer=Alpha\r\n");
    class Growing : public testing_support::ForwardingFileSystem {
      public:
        explicit Growing(std::string path) : m_path(std::move(path)) {}
        platform::Result Read(platform::FileHandle file, char* data, std::size_t size,
                              std::size_t& got) override {
            // Reads first and grows afterwards, so the first read sees the original 25 bytes and a
            // later one could see the added section. A reader that went on to the end of the file
            // would pick up the method "Late".
            platform::Result read = ForwardingFileSystem::Read(file, data, size, got);
            if (!m_grown) {
                m_grown = true;
                Grow();
            }
            return read;
        }

      private:
        // Separate from Read because ASSERT_NE returns without a value and so works only in a void
        // function. The mode "ab" appends without changing the "\r\n" line ends on any host.
        void Grow() const {
            std::FILE* out = std::fopen(m_path.c_str(), "ab");
            ASSERT_NE(out, nullptr) << m_path;
            std::fputs("[Methods]\r\nName=Late\r\nParameters=int a\r\n", out);
            std::fclose(out);
        }

        std::string m_path;
        bool m_grown = false;
    } growing(path);
    const platform::CRunContext context = platform::InstalledContext().WithFiles(growing);
    platform::Scoped<platform::InstallContext> installed(&context);
    CWizard expected;
    expected.Reset();
    expected.Server = "Alpha";
    CWizard wizard = ReadInto(path);
    ExpectSameModel(wizard, expected);
    EXPECT_EQ(wizard.Methods.GetSize(), 0);
    // It did grow during the read.
    EXPECT_NE(ReadBytes(path).find("Name=Late"), std::string::npos);
}

// Standard input is read as a pipe: never the file a run writes.
TEST(ProjectFile, StandardInputIsReadAsAPipeUnderTheNameItIsGiven) {
    testing_support::MemoryFileSystem memory;
    const platform::CRunContext context = platform::InstalledContext().WithFiles(memory);
    platform::Scoped<platform::InstallContext> installed(&context);
    CWizard wizard;
    wizard.Reset();
    CollectingListener listener;
    CProjectFileRead read;
    // No input has been set yet, so reading fails. The given name "<stdin>" stands in the message
    // where a path would.
    EXPECT_FALSE(ReadProjectSource(wizard, {"<stdin>", true}, &listener, read));
    EXPECT_EQ(listener.unreadable,
              std::vector<std::string>{"Error: Interface file <stdin> is wrong | Bad file "
                                       "descriptor"});

    // The same model and listener are used again, so the warnings checked below also show that the
    // failed read added none.
    memory.SetStandardInput("junk\n[General]\nServer=Piped\n");
    EXPECT_TRUE(ReadProjectSource(wizard, {"<stdin>", true}, &listener, read));
    EXPECT_EQ(wizard.Server, "Piped");
    EXPECT_EQ(listener.warnings,
              std::vector<std::string>{"1: line before the first section header is ignored"});
    EXPECT_FALSE(read.regularFile);
    EXPECT_EQ(read.firstDroppedLine, 1);
}

TEST(ProjectFile, LinesLongerThanTheReadersWindowAreTakenWholeOrSkipped) {
    // Spans more than three windows, and the extra 5 keeps its end off a window boundary, so the
    // pieces must be joined to get the value whole.
    const std::string x(3 * platform::TextReader::kWindow + 5, 'x');
    const std::string spaces(platform::TextReader::kWindow + 7, ' ');
    TempDir dir;
    const std::string path = dir / "long.pid";
    testing_support::WriteBytes(path, x +
                                          "\r\n"           // 1
                                          "[General]\r\n"  // 2
                                          "Server=" +
                                          x +
                                          "\r\n"  // 3
                                          "Comment=" +
                                          x + "\r\n"          // 4
                                          + spaces + "\r\n"   // 5
                                          + spaces + "x\r\n"  // 6
                                          + spaces +
                                          "=v\r\n"            // 7
                                          "[Structures]\r\n"  // 8
                                          + x +
                                          "\r\n"           // 9
                                          "[Methods]\r\n"  // 10
                                          "Name=" +
                                          x +
                                          "\r\n"  // 11
                                          "Parameters=" +
                                          x +
                                          "\r\n"  // 12
                                          "[" +
                                          x +
                                          "\r\n"  // 13
                                          "PipeTimeout=" +
                                          x +
                                          "\r\n"  // 14
                                          "Parameters=" +
                                          spaces + x);  // 15
    CWizard expected;
    expected.Reset();
    expected.Server = x;
    expected.Structures = x;
    expected.Methods.Add({x, x});
    expected.Methods.Add({x, spaces + x});
    CWizard read;
    read.Reset();
    CollectingListener listener;
    EXPECT_TRUE(read.ReadProjectFile(path, &listener));
    ExpectSameModel(read, expected);
    // Quoted text is cut to 60 characters before "...". For the section that is the bracket and 59
    // of the x's.
    EXPECT_EQ(
        listener.warnings,
        (std::vector<std::string>{
            "1: line before the first section header is ignored",
            "4: unknown key \"Comment\" is ignored",
            "6: line without \"=\" is ignored",
            "7: unknown key \"" + std::string(60, ' ') + "...\" is ignored",
            "13: unknown section \"[" + std::string(59, 'x') + "...\" is ignored",
            "14: key \"PipeTimeout\" belongs in [Buffers], not [Methods]; the line is ignored",
        }));
}

// A long list gets its room from the rate of its first items; items that
// change size after those make the estimate wrong, which changes nothing read.
TEST(ProjectFile, ListsWhoseItemsChangeSizeAreReadWhole) {
    // Runs of items: how many, and the size of their parameters.
    using Runs = std::vector<std::pair<int, std::size_t>>;
    struct Section {
        std::string header;
        Runs runs;
    };
    // The runs mislead an estimate both ways. In the first case an item grows from about 24 bytes
    // to about 325, so the early rate promises far too many items; in the second it shrinks from
    // about 3000 bytes to about 26 and promises far too few.
    struct Case {
        const char* name;
        std::vector<Section> sections;
    } cases[] = {
        {"short items first, then long ones", {{"[Methods]", {{256, 0}, {2000, 300}}}}},
        {"long items first, then short ones", {{"[Events]", {{256, 3000}, {4000, 1}}}}},
        {"the rest of the file in the next section",
         {{"[Methods]", {{300, 5}}}, {"[Events]", {{3000, 50}}}}},
        {"a section read again",
         {{"[Methods]", {{200, 5}}}, {"[Events]", {{10, 1}}}, {"[Methods]", {{300, 100}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = "[General]\r\nServer=Sized\r\n";
        CWizard expected;
        expected.Reset();
        expected.Server = "Sized";
        // Counts on across runs and sections, so no two items share a name and a lost, swapped or
        // misplaced item shows up in the comparison.
        int made = 0;
        for (const Section& section : c.sections) {
            text += section.header + "\r\n";
            CInterfaceItemArray& list =
                section.header == "[Methods]" ? expected.Methods : expected.Events;
            for (const auto& [count, size] : section.runs) {
                for (int i = 0; i < count; ++i) {
                    const CInterfaceItem item{"I" + std::to_string(made++), std::string(size, 'p')};
                    text += "Name=" + item.Name + "\r\nParameters=" + item.Parameters + "\r\n";
                    list.Add(item);
                }
            }
        }
        TempDir dir;
        testing_support::WriteBytes(dir / "p.pid", text);
        ExpectSameModel(ReadInto(dir / "p.pid"), expected);

        // A stream does not tell its size: the lists grow as they go.
        testing_support::MemoryFileSystem memory;
        memory.SetStandardInput(text);
        const platform::CRunContext context = platform::InstalledContext().WithFiles(memory);
        platform::Scoped<platform::InstallContext> installed(&context);
        CWizard streamed;
        streamed.Reset();
        CProjectFileRead read;
        EXPECT_TRUE(ReadProjectSource(streamed, {"<stdin>", true}, nullptr, read));
        ExpectSameModel(streamed, expected);
    }
}

TEST(ProjectFile, NoWarningForWhatTheProgramWrites) {
    std::vector<std::string> files = {MORVALEN_SOURCE_DIR "/examples/Chat.pid"};
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(MORVALEN_SOURCE_DIR "/tests/golden")) {
        if (entry.path().extension() == ".pid")
            files.push_back(entry.path().string());
    }
    // Keeps the loop below from passing on next to nothing: besides the example, at least two
    // files must have been found.
    ASSERT_GT(files.size(), 2u);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        EXPECT_EQ(WarningsOf(file), std::vector<std::string>{});
    }
}

TEST(ProjectFile, ReaderTracesEveryKeyItTakes) {
    platform::TraceRecorder trace;
    ReadInto(kFixtures + "repeated-sections.pid");
    // Both Server values appear because tracing happens as lines are taken, not from the finished
    // model. An item is traced as one line with its name and parameters, and the structures text
    // is not traced.
    EXPECT_EQ(trace.Lines(),
              (std::vector<std::string>{"Server [First]\n", "Methods:  [A] [int a]\n",
                                        "Server [Second]\n", "Methods:  [B] []\n"}));
}

TEST(ProjectFile, UnreadableFileIsReportedAndChangesNothing) {
    TempDir dir;
    const std::string missing = dir / "missing.pid";
    // Three ways to fail: no such file, a directory, and a device that can be opened but never
    // ends. The last one must be refused rather than read until memory runs out.
    for (const std::string& path : {missing, dir.Path(), std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        platform::ErrorCollector errors;
        CWizard wizard;
        wizard.Reset();
        EXPECT_FALSE(wizard.ReadProjectFile(path));
        CWizard defaults;
        defaults.Reset();
        ExpectSameModel(wizard, defaults);
        EXPECT_EQ(errors.Messages(),
                  std::vector<std::string>{"Error: Interface file " + path + " is wrong"});
    }
}

// With a listener the reason comes along; the message stays the same.
TEST(ProjectFile, AListenerIsToldWhyAFileCannotBeRead) {
    class Failing : public testing_support::ForwardingFileSystem {
      public:
        // Fails by name, so locked.pid need not exist; other files open normally and then fail in
        // Read.
        platform::Result OpenForReading(const std::string& path,
                                        platform::FileHandle& file) override {
            if (path.ends_with("locked.pid"))
                return platform::Result(platform::FileError::Other, EACCES);
            return ForwardingFileSystem::OpenForReading(path, file);
        }
        platform::Result Read(platform::FileHandle, char*, std::size_t, std::size_t&) override {
            return platform::Result(platform::FileError::Other, EIO);
        }
    } failing;
    const platform::CRunContext context = platform::InstalledContext().WithFiles(failing);
    platform::Scoped<platform::InstallContext> installed(&context);
    TempDir dir;
    testing_support::WriteBytes(dir / "p.pid", "[General]\r\n");
    struct Case {
        // In the rows below "/" binds tighter than "+", so the path is built before it is joined
        // to the message text.
        std::string path;
        std::string told;
    } cases[] = {
        {dir / "locked.pid",
         "Error: Interface file " + dir / "locked.pid" + " is wrong | Permission denied"},
        {dir / "p.pid",
         "Error: Interface file " + dir / "p.pid" + " is wrong | Input/output error"},
    };
    for (const Case& c : cases) {
        // Watches the other channel: a failure told to the listener must not be reported a second
        // time as an error message.
        platform::ErrorCollector errors;
        CWizard wizard;
        wizard.Reset();
        CollectingListener listener;
        EXPECT_FALSE(wizard.ReadProjectFile(c.path, &listener));
        EXPECT_EQ(listener.unreadable, std::vector<std::string>{c.told});
        EXPECT_TRUE(errors.Messages().empty()) << "the listener reports it";
    }
}

// A UTF-16 file is refused in one message that names the encoding, not
// warned about line by line, and changes nothing.
TEST(ProjectFile, AUtf16FileIsRefusedInOneMessage) {
    const std::string path = kFixtures + "utf-16.pid";
    const std::string wrong = "Error: Interface file " + path + " is wrong";
    CWizard defaults;
    defaults.Reset();
    {
        // This first read has a listener and gets the reason. The second one below has none, and
        // its message names the file without the encoding.
        CWizard wizard;
        wizard.Reset();
        CollectingListener listener;
        EXPECT_FALSE(wizard.ReadProjectFile(path, &listener));
        EXPECT_EQ(
            listener.unreadable,
            std::vector<std::string>{wrong + " | the file is UTF-16 text; save it as 8-bit text"});
        EXPECT_EQ(listener.warnings, std::vector<std::string>{});
        ExpectSameModel(wizard, defaults);
    }
    platform::ErrorCollector errors;
    CWizard wizard;
    wizard.Reset();
    EXPECT_FALSE(wizard.ReadProjectFile(path));
    EXPECT_EQ(errors.Messages(), std::vector<std::string>{wrong});
}

// A line is taken only if the key is followed directly by "=", so "ServerX=1" does not match
// "Server". One final line end is removed and other spaces stay.
TEST(ReadKeyValue, TakesOnlyLinesThatBeginWithTheKey) {
    struct Case {
        const char* line;
        const char* key;
        int taken;
        const char* value;
    } cases[] = {
        {"Server=Alpha\n", "Server", 1, "Alpha"},
        {"Server=\n", "Server", 1, ""},
        {"Server=Alpha", "Server", 1, "Alpha"},
        {"Server= two words \n", "Server", 1, " two words "},
        {"Parameters=int Name=0\n", "Name", 0, "unchanged"},
        {" Server=Alpha\n", "Server", 0, "unchanged"},
        {"server=Alpha\n", "Server", 0, "unchanged"},
        {"Server\n", "Server", 0, "unchanged"},
        {"ServerX=1\n", "Server", 0, "unchanged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A preset value tells "set to empty" from "not touched": "Server=" must clear it, a line
        // that is not taken must leave it.
        std::string value = "unchanged";
        EXPECT_EQ(ReadKeyValue(c.line, c.key, value), c.taken);
        EXPECT_EQ(value, c.value);
    }
}

// A final line end is allowed, but any space, other case or further text makes the line ordinary.
// Structures text relies on this to mention section names freely.
TEST(IsSectionHeader, OnlyTheExactLineIsAHeader) {
    struct Case {
        const char* line;
        int header;
    } cases[] = {
        {"[Events]\n", 1}, {"[Events]", 1},           {" [Events]\n", 0}, {"[Events] \n", 0},
        {"[events]\n", 0}, {"// [Events] here\n", 0}, {"[Event]\n", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSectionHeader(c.line, "[Events]"), c.header) << c.line;
}
