#include "generator/Banner.h"

#include "platform/output/Format.h"

using platform::Print;

void WriteFileBanner(platform::CGeneratedFile& out, std::string_view fileLineFormat,
                     BannerForm form, const std::string& server, const platform::UtcTime& now) {
    if (form == BannerForm::None)
        return;
    Print(out, "//-----------------------------------------\n");
    Print(out, platform::RuntimeFormat(fileLineFormat), server);
    Print(out, "//  Created by Morvalen \n");
    out.WriteClockText(
        platform::Format("//  Date (dd-mm-yyyy):  %02d-%02d-%04d    Time (hh:mm):%02d:%02d\n",
                         now.day, now.month, now.year, now.hour, now.minute));
    if (form == BannerForm::Short) {
        Print(out, "//-----------------------------------------\n\n");
        return;
    }
    Print(out, "//------------------------------------------------------\n");
    Print(out, "//-----Save code, that you added, in other file,--------\n");
    Print(out, "//-----because this file will be created repeteadly-----\n");
    Print(out, "//-----by Morvalen at the next time---------------------\n");
    Print(out, "//------------------------------------------------------\n\n");
}

void WriteFileBanner(platform::CGeneratedFile& out, const COutputFile& file,
                     const std::string& server, const platform::UtcTime& now) {
    // The name is what follows the directory in the path format.
    std::string_view name = file.pathFormat;
    name.remove_prefix(std::string_view("%s\\").size());
    std::string fileLine = "//  File: ";
    fileLine += name;
    fileLine += "\n";
    WriteFileBanner(out, fileLine, file.banner, server, now);
}

std::string UpperCase(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

std::vector<std::size_t> ItemRuns(const std::vector<CInterfaceItem>& items, std::size_t from,
                                  std::uint64_t printed) {
    // Below this a thread's start costs more than it saves.
    constexpr std::size_t kFewest = 16384;
    // A run's handing over wakes a thread that sleeps, which costs this host
    // tens of microseconds and the kernel more: a run prints about 1 MB.
    constexpr std::uint64_t kRunBytes = std::uint64_t{1} << 20;
    constexpr std::size_t kFewestInRun = 64;
    constexpr std::size_t kMostInRun = 16384;
    // Bounds the memory of a run: each text is printed a few times at most.
    constexpr std::size_t kMostTextBytes = std::size_t{64} << 10;
    std::vector<std::size_t> bounds{from};
    if (items.size() - from < kFewest) {
        bounds.push_back(items.size());
        return bounds;
    }
    const std::uint64_t perItem =
        std::max<std::uint64_t>(1, printed / std::max<std::size_t>(1, from));
    const std::size_t inRun = static_cast<std::size_t>(
        std::clamp<std::uint64_t>(kRunBytes / perItem, kFewestInRun, kMostInRun));
    std::size_t text = 0;
    for (std::size_t i = from; i < items.size(); ++i) {
        text += items[i].Name.size() + items[i].Parameters.size();
        if (i + 1 - bounds.back() == inRun || text >= kMostTextBytes) {
            bounds.push_back(i + 1);
            text = 0;
        }
    }
    if (bounds.back() != items.size())
        bounds.push_back(items.size());
    return bounds;
}
