#include "loader/rom_load_report.h"

#include <cstring>

namespace {

std::string RefusalReason(const RomLoadReport& report) {
    using Refusal = RomLoadReport::Refusal;
    switch (report.refusal) {
    case Refusal::None: break;
    case Refusal::NoSuchFile: return ": no such file";
    case Refusal::NotReadable:
        return report.error ? std::string(": not readable (") + std::strerror(report.error) + ")"
                            : ": not readable";
    case Refusal::Folder: return ": a folder, not a file";
    case Refusal::Empty: return ": empty file";
    case Refusal::NotSRecord: return ":1: not an S-record (the first line must begin with \"S\")";
    case Refusal::BadElf: return ": " + report.detail;
    }
    return {};
}

void AddWarning(std::vector<std::string>& lines, const std::string& path,
                const RomLoadReport::Damage& damage, const char* what, const char* effect) {
    if (damage.records == 0) return;
    lines.push_back(path + ":" + std::to_string(damage.firstLine) + ": " + what + " (" +
                    std::to_string(damage.records) +
                    (damage.records == 1 ? " record" : " records") + " in all); " + effect);
}

} // namespace

std::string RomRefusalText(const std::string& path, const RomLoadReport& report) {
    const std::string reason = RefusalReason(report);
    return reason.empty() ? reason : path + reason;
}

std::vector<std::string> RomWarningTexts(const std::string& path, const RomLoadReport& report) {
    std::vector<std::string> lines;
    AddWarning(lines, path, report.badChecksum, "bad checksum", "loaded as read");
    AddWarning(lines, path, report.shortRecord, "short record", "only complete data bytes loaded");
    if (report.elf) {
        const RomLoadReport::Damage& d = report.beyondImage;
        if (d.records)
            lines.push_back(path + ": segment " + std::to_string(d.firstLine - 1) +
                            ": bytes beyond address H'FFFFFF (" + std::to_string(d.records) +
                            (d.records == 1 ? " segment" : " segments") +
                            " in all); those bytes dropped");
        return lines;
    }
    AddWarning(lines, path, report.beyondImage, "bytes beyond address H'FFFFFF",
               "those bytes dropped");
    return lines;
}
