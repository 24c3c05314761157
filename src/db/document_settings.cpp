/*
 * Converts document settings between the typed struct and the array of stored texts, and checks
 * their values. Both directions address the array through SettingIndex, so a value is read from
 * the slot it was written to. Parsing ends with validate_settings, the same check that
 * Document::save_settings makes before it converts and writes. Nothing here touches the database.
 */
#include "db/document_settings.hpp"

#include <fmt/format.h>

#include "date/time_of_day.hpp"
#include "util/numbers.hpp"
#include "util/unicode.hpp"

namespace zq {

namespace {

// The order must match kDocumentSettingKeys, which the compiler can't check: kDefaultTimeIndex is
// 7, and entry 7 there is kDefaultTime. If they differ, a value is stored under another setting's
// key. A new setting needs an enumerator, a key, a higher count and a line in both conversions.
enum SettingIndex : std::size_t {
    kDescriptionIndex,
    kBackupOnOpenIndex,
    kTrashPolicyIndex,
    kDonePolicyIndex,
    kAutomaticFilingIndex,
    kDateOrderIndex,
    kWeekStartIndex,
    kDefaultTimeIndex,
    kMorningTimeIndex,
    kAfternoonTimeIndex,
    kEveningTimeIndex,
    kNoteTabWidthIndex,
    kReportHeadersIndex,
};

// Both words read back correctly through parse_yes_no: "true" is on its list, and "false" isn't.
std::string bool_text(bool value) { return value ? "true" : "false"; }

}  // namespace

DocumentSettings default_document_settings() { return DocumentSettings{}; }

DocumentSettingTexts document_setting_texts(const DocumentSettings& settings) {
    DocumentSettingTexts texts;
    texts[kDescriptionIndex] = settings.description;
    texts[kBackupOnOpenIndex] = bool_text(settings.backup_on_open);
    texts[kTrashPolicyIndex] = std::string(as_text(settings.trash_policy));
    texts[kDonePolicyIndex] = std::string(as_text(settings.done_policy));
    texts[kAutomaticFilingIndex] = bool_text(settings.automatic_filing);
    texts[kDateOrderIndex] = std::string(as_text(settings.date_order));
    texts[kWeekStartIndex] = std::string(as_text(settings.week_start));
    texts[kDefaultTimeIndex] = settings.default_time;
    texts[kMorningTimeIndex] = settings.morning_time;
    texts[kAfternoonTimeIndex] = settings.afternoon_time;
    texts[kEveningTimeIndex] = settings.evening_time;
    // The std::uint8_t is promoted to an integer, so a width of 4 becomes the text "4" and not a
    // character with code 4.
    texts[kNoteTabWidthIndex] = std::to_string(settings.note_tab_width);
    texts[kReportHeadersIndex] = bool_text(settings.report_headers);
    return texts;
}

Result<DocumentSettings> parse_document_settings(const DocumentSettingTexts& texts) {
    // Each field is overwritten below, so the struct's defaults don't stand in for a missing text;
    // the caller has to supply one.
    DocumentSettings settings;
    settings.description = texts[kDescriptionIndex];
    // Booleans can't fail: an unknown word reads as false, even for automatic_filing, whose
    // default is true.
    settings.backup_on_open = parse_yes_no(texts[kBackupOnOpenIndex]);
    ZQ_TRY(settings.trash_policy, trash_policy_from_text(texts[kTrashPolicyIndex]));
    ZQ_TRY(settings.done_policy, done_policy_from_text(texts[kDonePolicyIndex]));
    settings.automatic_filing = parse_yes_no(texts[kAutomaticFilingIndex]);
    ZQ_TRY(settings.date_order, date_order_from_text(texts[kDateOrderIndex]));
    ZQ_TRY(settings.week_start, week_start_from_text(texts[kWeekStartIndex]));
    settings.default_time = texts[kDefaultTimeIndex];
    settings.morning_time = texts[kMorningTimeIndex];
    settings.afternoon_time = texts[kAfternoonTimeIndex];
    settings.evening_time = texts[kEveningTimeIndex];
    // The range is checked in two stages: "300" doesn't fit std::uint8_t and fails here, while
    // "20" parses and is refused by validate_settings.
    ZQ_TRY(settings.note_tab_width, parse_integer<std::uint8_t>(texts[kNoteTabWidthIndex]));
    settings.report_headers = parse_yes_no(texts[kReportHeadersIndex]);
    ZQ_TRY_STATUS(validate_settings(settings));
    return settings;
}

Status validate_settings(const DocumentSettings& settings) {
    // Points at the strings in `settings` to avoid copies; the array order decides which bad time
    // is reported first.
    const std::pair<const char*, const std::string*> times[] = {
        {"default time", &settings.default_time},
        {"morning time", &settings.morning_time},
        {"afternoon time", &settings.afternoon_time},
        {"evening time", &settings.evening_time},
    };
    for (const auto& [label, text] : times) {
        // Parsed just to check it; the result is discarded and the setting keeps its text.
        auto parsed = parse_time_of_day(*text);
        if (!parsed) {
            return std::move(parsed).error().context(
                fmt::format("{} must use 24-hour HH:MM format", label));
        }
    }
    if (settings.note_tab_width < 1 || settings.note_tab_width > 16) {
        return Error("note tab width must be between 1 and 16");
    }
    return success();
}

bool parse_yes_no(std::string_view text) {
    // For example, " ON " becomes "on" and gives true, while "y" and "2" give false.
    std::string word = to_lower(trim(text));
    return word == "1" || word == "on" || word == "yes" || word == "true" || word == "done";
}

}  // namespace zq
