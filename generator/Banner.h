#pragma once
// The comment banner that heads the generated C++ sources, and the upper-cased
// names their identifiers use.
#include <cstddef>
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

// Where a list's items are cut into runs that threads may format apart: a
// short list is one run; a run holds a few hundred items, fewer of long texts.
std::vector<std::size_t> ItemRuns(const std::vector<CInterfaceItem>& items);

// Prints each item of the list with print(out, index), in order; a long list
// is formatted by several threads (platform::PrintRuns), so print must only
// print.
template <typename PrintItem>
void PrintItems(platform::CGeneratedFile& out, const std::vector<CInterfaceItem>& items,
                const PrintItem& print) {
    platform::PrintRuns(
        out, ItemRuns(items),
        [](const void* context, platform::CGeneratedFile& file, std::size_t begin,
           std::size_t end) {
            const PrintItem& print = *static_cast<const PrintItem*>(context);
            for (std::size_t i = begin; i < end; ++i)
                print(file, i);
        },
        &print);
}
