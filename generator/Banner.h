#pragma once
// The comment banner that heads the generated C++ sources, and the upper-cased
// names their identifiers use.
#include <string>
#include <string_view>

#include "generator/OutputFiles.h"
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
