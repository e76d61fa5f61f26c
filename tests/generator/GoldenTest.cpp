// The generated files of each golden case, byte for byte. After an intended
// change of the output, regenerate them with: scripts/regenerate-golden
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "generator/GenerationRun.h"
#include "platform/output/Messages.h"
#include "platform/output/RunContext.h"
#include "tests/generator/GoldenCases.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::ScopedCurrentDirectory;
using testing_support::TempDir;

namespace {

// The macro has to expand to a string literal, since it is joined to the next literal at compile
// time.
const fs::path kGoldenRoot = MORVALEN_SOURCE_DIR "/tests/golden";

// Paths come back relative to root and sorted, because directory iteration has no fixed order; two
// trees with the same files then give equal lists. A missing root throws.
std::vector<std::string> FilesUnder(const fs::path& root) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // The second names of the precompiled headers are links, not files of their own.
        if (entry.is_regular_file() && !entry.is_symlink())
            files.push_back(fs::relative(entry.path(), root).string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Exactly "1" turns regeneration on; unset, empty or "true" leaves the test comparing.
bool Regenerating() {
    const char* value = std::getenv("MORVALEN_UPDATE_GOLDEN");
    return value != nullptr && std::string(value) == "1";
}

}  // namespace

TEST(Golden, GeneratedFilesMatchByteForByte) {
    // The banner holds the date and time, so a fixed clock is needed for equal bytes on each run.
    const platform::CRunContext context =
        platform::InstalledContext().WithClock([] { return kGoldenTime; });
    for (GoldenCase& golden : GoldenCases()) {
        SCOPED_TRACE(golden.name);
        TempDir dir;
        {
            // This inner block ends cwd and errors before the copy or comparison, while dir lives
            // on until the end of the iteration.
            ScopedCurrentDirectory cwd(dir.Path());
            platform::ErrorCollector errors;
            GenerateAll(golden.model, context);
            EXPECT_EQ(errors.Messages(), std::vector<std::string>{});
        }
        fs::path expectedRoot = kGoldenRoot / golden.name;
        if (Regenerating()) {
            // Clearing the old directory first keeps files that are no longer generated from
            // staying behind.
            fs::remove_all(expectedRoot);
            fs::create_directories(expectedRoot);
            fs::copy(dir.Path(), expectedRoot,
                     fs::copy_options::recursive | fs::copy_options::skip_symlinks);
            continue;
        }
        std::vector<std::string> produced = FilesUnder(dir.Path());
        // A different file list ends the whole test here, so later cases do not run; the loop
        // below can rely on each file being in both trees.
        ASSERT_EQ(produced, FilesUnder(expectedRoot))
            << "Golden files are stale; after an intended change run scripts/regenerate-golden";
        for (const std::string& file : produced) {
            EXPECT_EQ(ReadBytes(dir / file), ReadBytes((expectedRoot / file).string()))
                << file << " differs; after an intended change run scripts/regenerate-golden";
        }
    }
}
