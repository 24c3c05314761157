/*
 * Converts the document settings to and from their stored words, using the same index-based
 * helpers as the other kinds. Writing does no range check, so the value must be a declared
 * enumerator; reading compares exactly, so "Keep" is refused where "keep" is accepted.
 */
#include "model/settings_kinds.hpp"

#include "model/enum_words.hpp"

namespace zq {

std::string_view as_text(TrashPolicy policy) { return enum_word(policy, kTrashPolicyWords); }
std::string_view as_text(DonePolicy policy) { return enum_word(policy, kDonePolicyWords); }
std::string_view as_text(DateOrder order) { return enum_word(order, kDateOrderWords); }
std::string_view as_text(WeekStart start) { return enum_word(start, kWeekStartWords); }

Result<TrashPolicy> trash_policy_from_text(std::string_view text) {
    return read_enum_word<TrashPolicy>(text, kTrashPolicyWords, "TrashPolicy");
}
Result<DonePolicy> done_policy_from_text(std::string_view text) {
    return read_enum_word<DonePolicy>(text, kDonePolicyWords, "DonePolicy");
}
Result<DateOrder> date_order_from_text(std::string_view text) {
    return read_enum_word<DateOrder>(text, kDateOrderWords, "DateOrder");
}
Result<WeekStart> week_start_from_text(std::string_view text) {
    return read_enum_word<WeekStart>(text, kWeekStartWords, "WeekStart");
}

}  // namespace zq
