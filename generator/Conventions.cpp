#include "generator/Conventions.h"

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Messages.h"

namespace {

COutputTarget*& InstalledTarget() {
    static COutputTarget* target = nullptr;
    return target;
}

COutputTarget& CurrentTarget() {
    static CDiskTarget disk;
    return InstalledTarget() != nullptr ? *InstalledTarget() : disk;
}

}  // namespace

void CGeneratedFile::Write(std::string_view text) {
    std::size_t at = 0;
    for (;;) {
        std::size_t newline = text.find('\n', at);
        if (newline == std::string_view::npos) {
            m_bytes.append(text.substr(at));
            return;
        }
        m_bytes.append(text.substr(at, newline - at));
        m_bytes.append("\r\n");
        at = newline + 1;
    }
}

void CDiskTarget::Deliver(const CGeneratedFile& file) {
    if (m_skipUnchanged) {
        if (platform::FileHoldsBytes(file.Path(), file.Bytes()))
            return;
    }
    std::string reason =
        platform::ReplaceFileContents(file.Path(), file.Bytes(), file.DirectoryToCreate());
    if (!reason.empty()) {
        ++m_failures;
        platform::ReportError(
            platform::Format("Error: file %s cannot be written: %s", file.Path(), reason));
    }
}

COutputTarget* SetOutputTarget(COutputTarget* target) {
    COutputTarget* previous = InstalledTarget();
    InstalledTarget() = target;
    return previous;
}

CGeneratedFile OpenGeneratedFile(const std::string& path, const std::string& directoryField) {
    return CGeneratedFile(path, directoryField, true);
}

CGeneratedFile OpenFileOnce(const std::string& path) {
    return CGeneratedFile(path, "", false);
}

void CloseGeneratedFile(CGeneratedFile& out) {
    CurrentTarget().Deliver(out);
}

void WriteFileBanner(CGeneratedFile& out, std::string_view fileLineFormat, BannerForm form,
                     const std::string& server) {
    Print(out, "//-----------------------------------------\n");
    Print(out, fileLineFormat, server);
    Print(out, "//  Created by Morvalen \n");
    platform::UtcTime now = platform::NowUtc();
    Print(out, "//  Date (dd-mm-yyyy):  %02d-%02d-%04d    Time (hh:mm):%02d:%02d\n", now.day,
          now.month, now.year, now.hour, now.minute);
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

std::string UpperCase(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}
