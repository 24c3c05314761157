/*
 * Declares the document's setting enumerations, the words that stand for them and the conversions
 * between the two. Each table lists its words in enumerator order, and that position is the only
 * link between them.
 */
#pragma once

#include <array>
#include <string_view>

#include "util/error.hpp"

namespace zq {

// Document-setting enumerations, stored in `meta` as lower-case words.
enum class TrashPolicy { OnDemand, OnClose, EndOfDay, Immediate };
enum class DonePolicy { Keep, Trash };
enum class DateOrder { Ymd, Mdy, Dmy };
enum class WeekStart { Monday, Sunday };

// A new enumerator needs its word at the same position: EndOfDay is 2, so "end-of-day" is the
// third word. Stored documents hold the word, so changing its spelling makes existing ones
// unreadable here.
inline constexpr std::array<std::string_view, 4> kTrashPolicyWords{"on-demand", "on-close",
                                                                   "end-of-day", "immediate"};
inline constexpr std::array<std::string_view, 2> kDonePolicyWords{"keep", "trash"};
inline constexpr std::array<std::string_view, 3> kDateOrderWords{"ymd", "mdy", "dmy"};
inline constexpr std::array<std::string_view, 2> kWeekStartWords{"monday", "sunday"};

std::string_view as_text(TrashPolicy policy);
std::string_view as_text(DonePolicy policy);
std::string_view as_text(DateOrder order);
std::string_view as_text(WeekStart start);

// Exact readers; any other text fails with "unsupported <Kind> <quoted text>".
Result<TrashPolicy> trash_policy_from_text(std::string_view text);
Result<DonePolicy> done_policy_from_text(std::string_view text);
Result<DateOrder> date_order_from_text(std::string_view text);
Result<WeekStart> week_start_from_text(std::string_view text);

}  // namespace zq
