#include <string_view>

#include "db/document.hpp"

namespace zq {

namespace {

// Captured in this order; with the default categories and filing on they land in
// Tasks and Calls, Tasks and Meetings, Tasks, nothing, and Tasks.
constexpr std::string_view kDemoSentences[] = {
    "Call Mira tomorrow at 3pm to review the Halvorsen proposal",
    "Meet with Priya next Tuesday at 9am to discuss her progress",
    "Review quarterly budget in 3 days",
    "An idea about information that may become useful later",
    "Buy train tickets this Friday",
};

// Whether the document holds any item, one in the trash included.
Result<bool> has_any_item(sql::Connection& connection) {
    ZQ_TRY(auto statement, connection.prepare("SELECT id FROM items LIMIT 1"));
    return statement.step();
}

}  // namespace

Status Document::seed_sample_items() {
    return seed_sample_items(local_now());
}

Status Document::seed_sample_items(const OffsetDateTime& now) {
    ZQ_TRY(bool has_items, has_any_item(connection_));
    if (has_items)
        return success();
    for (std::string_view sentence : kDemoSentences) {
        ZQ_TRY_STATUS(add_item(sentence, now));
    }
    return success();
}

}  // namespace zq
