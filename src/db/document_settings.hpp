#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/settings_kinds.hpp"
#include "util/error.hpp"

namespace zq {

// The thirteen settings a document keeps in its `meta` table. The four times
// stay "HH:MM" texts; readers of date phrases build their own settings from them.
struct DocumentSettings {
    std::string description;
    bool backup_on_open = false;
    TrashPolicy trash_policy = TrashPolicy::OnDemand;
    DonePolicy done_policy = DonePolicy::Keep;
    bool automatic_filing = true;
    DateOrder date_order = DateOrder::Ymd;
    WeekStart week_start = WeekStart::Monday;
    std::string default_time = "09:00";
    std::string morning_time = "09:00";
    std::string afternoon_time = "13:00";
    std::string evening_time = "18:00";
    std::uint8_t note_tab_width = 4;
    bool report_headers = true;

    bool operator==(const DocumentSettings&) const = default;
};

// The `meta` keys of the settings, in the order they are read and written.
namespace setting_keys {
inline constexpr const char* kDescription = "document.description";
inline constexpr const char* kBackupOnOpen = "document.backup_on_open";
inline constexpr const char* kTrashPolicy = "document.trash_policy";
inline constexpr const char* kDonePolicy = "document.done_policy";
inline constexpr const char* kAutomaticFiling = "document.automatic_filing";
inline constexpr const char* kDateOrder = "document.date_order";
inline constexpr const char* kWeekStart = "document.week_start";
inline constexpr const char* kDefaultTime = "document.default_time";
inline constexpr const char* kMorningTime = "document.morning_time";
inline constexpr const char* kAfternoonTime = "document.afternoon_time";
inline constexpr const char* kEveningTime = "document.evening_time";
inline constexpr const char* kNoteTabWidth = "document.note_tab_width";
inline constexpr const char* kReportHeaders = "document.report_headers";
}  // namespace setting_keys

inline constexpr std::size_t kDocumentSettingCount = 13;
inline constexpr std::array<const char*, kDocumentSettingCount> kDocumentSettingKeys{
    setting_keys::kDescription,   setting_keys::kBackupOnOpen, setting_keys::kTrashPolicy,
    setting_keys::kDonePolicy,    setting_keys::kAutomaticFiling, setting_keys::kDateOrder,
    setting_keys::kWeekStart,     setting_keys::kDefaultTime,  setting_keys::kMorningTime,
    setting_keys::kAfternoonTime, setting_keys::kEveningTime,  setting_keys::kNoteTabWidth,
    setting_keys::kReportHeaders,
};

// One stored text per key of `kDocumentSettingKeys`, in that order.
using DocumentSettingTexts = std::array<std::string, kDocumentSettingCount>;

DocumentSettings default_document_settings();

// The texts the settings are stored as: enumeration words, "true"/"false", the
// tab width in decimal, the other texts as they are.
DocumentSettingTexts document_setting_texts(const DocumentSettings& settings);

// Reads stored texts: enumerations exactly (the first failure is returned), the
// tab width as a decimal 0..255, booleans leniently; then `validate_settings`.
Result<DocumentSettings> parse_document_settings(const DocumentSettingTexts& texts);

// Times must be 24-hour "HH:MM" ("{label} must use 24-hour HH:MM format", the
// time error as cause); the tab width must lie in 1..16.
Status validate_settings(const DocumentSettings& settings);

// True for "1", "on", "yes", "true" or "done" after trimming and lower-casing;
// false for anything else, the empty text included.
bool parse_yes_no(std::string_view text);

}  // namespace zq
