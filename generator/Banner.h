#pragma once
// The comment banner that heads the generated C++ sources, and the upper-cased
// names their identifiers use.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "generator/OutputFiles.h"
#include "model/Wizard.h"
#include "platform/host/Clock.h"
#include "platform/output/GeneratedFile.h"

// fileLineFormat names the file, "%s" standing for the server name; now is
// the date and time it gives.
void WriteFileBanner(platform::CGeneratedFile& out, std::string_view fileLineFormat,
                     BannerForm form, const std::string& server, const platform::UtcTime& now);
// The banner of the row's form, its file line made from the row's name.
void WriteFileBanner(platform::CGeneratedFile& out, const COutputFile& file,
                     const std::string& server, const platform::UtcTime& now);

// Upper case changes a to z only; every other byte stays.
std::string UpperCase(std::string text);

// Where a list's items from `from` on are cut into runs that threads may
// format apart: a short list is one run; a run holds about as many items as
// print about 1 MB, going by the `printed` bytes of the items before
// `from`, and fewer of long texts.
std::vector<std::size_t> ItemRuns(const std::vector<CInterfaceItem>& items, std::size_t from,
                                  std::uint64_t printed);

// Prints each item of the list with print(out, index), in order; a long list
// is formatted by several threads (platform::PrintRuns), so print must only
// print.
template <typename PrintItem>
void PrintItems(platform::CGeneratedFile& out, const std::vector<CInterfaceItem>& items,
                const PrintItem& print) {
    // The first items are printed here; what they print sizes the runs.
    constexpr std::size_t kFirstItems = 64;
    const std::size_t first = std::min(items.size(), kFirstItems);
    const std::uint64_t before = out.Written();
    for (std::size_t i = 0; i < first; ++i)
        print(out, i);
    platform::PrintRuns(
        out, ItemRuns(items, first, out.Written() - before),
        [](const void* context, platform::CGeneratedFile& file, std::size_t begin,
           std::size_t end) {
            const PrintItem& print = *static_cast<const PrintItem*>(context);
            for (std::size_t i = begin; i < end; ++i)
                print(file, i);
        },
        &print);
}
