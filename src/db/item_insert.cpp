/*
 * Builds the pieces of a capture: the settings a date phrase needs, the insert of one row followed
 * by its filing, and an add through the document at a fixed or the real time.
 */
#include "db/item_insert.hpp"

namespace zq {

DatePhraseSettings date_phrase_settings(const DocumentSettings& settings) {
    DatePhraseSettings phrase;
    phrase.default_time = settings.default_time;
    phrase.morning_time = settings.morning_time;
    phrase.afternoon_time = settings.afternoon_time;
    phrase.evening_time = settings.evening_time;
    phrase.date_order = settings.date_order;
    phrase.week_start = settings.week_start;
    return phrase;
}

Result<std::int64_t> insert_captured_item(sql::Connection& connection, std::string_view text,
                                          const std::optional<std::string>& when,
                                          std::string_view stamp, ItemFiling* filing) {
    {
        // `?3` fills both time columns, so a new item starts with equal created and updated
        // stamps. A largest order of 7 gives 8; an empty table gives 1.
        ZQ_TRY(auto insert,
               connection.prepare("INSERT INTO items(text,when_at,created_at,updated_at,"
                                  "sort_order) VALUES(?1,?2,?3,?3,(SELECT "
                                  "COALESCE(MAX(sort_order),0)+1 FROM items))"));
        insert.bind_all(text, when, stamp);
        ZQ_TRY_STATUS(insert.run());
    }
    // Taken before the filing, since a later insert on this connection could change what it
    // returns.
    const std::int64_t id = connection.last_insert_rowid();
    if (filing) ZQ_TRY_STATUS(filing->file(connection, id, text));
    return id;
}

Result<std::int64_t> add_item_at(Document& document, std::string_view text,
                                 const WriteClock& clock) {
    return clock.fixed() ? document.add_item(text, *clock.fixed()) : document.add_item(text);
}

}  // namespace zq
