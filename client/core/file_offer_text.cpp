/*
 * Builds the text of a file-offer prompt. HumanSize turns a byte count into a short size with a
 * unit. FileOfferQuestion puts the nick into the question template, converts the result from 1251
 * to UTF-8, and adds one line per file with its HumanSize, up to kOfferLinesShown lines.
 */
#include "client/core/file_offer_text.h"

#include <cmath>
#include <cstdio>

#include "client/settings/language_table.h"
#include "common/text.h"
#include "common/unicode_text.h"

namespace quorix::client {

std::string HumanSize(std::int64_t bytes) {
    if (bytes < 0) bytes = 0;
    if (bytes < 1024) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    static constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB"};
    constexpr int kLastUnit = 3;
    // Example: 1048064 bytes is 1023.5 KB, so the loop stops at KB. That value rounds to 1024, so
    // the step below moves it to 0.9995 MB, which prints as "1.0 MB".
    double value = static_cast<double>(bytes) / 1024.0;
    int unit = 0;
    while (value >= 1024.0 && unit < kLastUnit) {
        value /= 1024.0;
        ++unit;
    }
    // What rounds up to 1024 of a unit is shown as 1 of the next.
    if (std::round(value) >= 1024.0 && unit < kLastUnit) {
        value /= 1024.0;
        ++unit;
    }
    char text[32];
    // There is one decimal only while the value is under 9.95, so 9.96 prints as "10 KB". TB is
    // the last unit, so any larger size prints as a count of TB.
    if (std::round(value * 10.0) < 100.0) std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
    else std::snprintf(text, sizeof text, "%.0f %s", value, kUnits[unit]);
    return text;
}

std::string FileOfferQuestion(std::string_view question, std::string_view nick,
                              const std::vector<protocol::FileEntry>& files) {
    std::string text = text::Cp1251ToUtf8(FillTemplate(question, nick));
    for (std::size_t i = 0; i < files.size() && i < kOfferLinesShown; ++i) {
        std::string name = text::RepairUtf8(files[i].name);
        for (char& c : name)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
        text += "\n" + name + " (" + HumanSize(files[i].size) + ")";
    }
    // Example: 23 files show 20 name lines and then "... +3".
    if (files.size() > kOfferLinesShown) text += "\n... +" + std::to_string(files.size() - kOfferLinesShown);
    return text;
}

}  // namespace quorix::client
