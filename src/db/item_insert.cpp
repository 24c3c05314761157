#include "db/item_insert.hpp"

#include <limits>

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

Result<std::optional<std::int64_t>> largest_item_sort_order(sql::Connection& connection,
                                                            std::int64_t room) {
    ZQ_TRY(auto query, connection.prepare("SELECT CASE WHEN typeof(m)='integer' AND m<=?1 THEN m "
                                          "END FROM (SELECT COALESCE(MAX(sort_order),0) AS m "
                                          "FROM items)"));
    query.bind_all(std::numeric_limits<std::int64_t>::max() - room);
    ZQ_TRY_STATUS(query.step_row());
    return query.column_optional_int64(0);
}

Result<std::int64_t> insert_captured_item(Document& document, std::string_view text,
                                          const std::optional<std::string>& when,
                                          std::string_view stamp,
                                          std::optional<std::int64_t> sort_order,
                                          bool automatic_filing) {
    auto& connection = document.connection();
    if (sort_order) {
        ZQ_TRY(auto insert, connection.prepare("INSERT INTO items(text,when_at,created_at,"
                                               "updated_at,sort_order) VALUES(?1,?2,?3,?3,?4)"));
        insert.bind_all(text, when, stamp, *sort_order);
        ZQ_TRY_STATUS(insert.run());
    } else {
        ZQ_TRY(auto insert,
               connection.prepare("INSERT INTO items(text,when_at,created_at,updated_at,"
                                  "sort_order) VALUES(?1,?2,?3,?3,(SELECT "
                                  "COALESCE(MAX(sort_order),0)+1 FROM items))"));
        insert.bind_all(text, when, stamp);
        ZQ_TRY_STATUS(insert.run());
    }
    const std::int64_t id = connection.last_insert_rowid();
    if (automatic_filing) ZQ_TRY_STATUS(document.auto_file_item(id, text));
    return id;
}

Result<std::int64_t> add_item_at(Document& document, std::string_view text,
                                 const WriteClock& clock) {
    return clock.fixed() ? document.add_item(text, *clock.fixed()) : document.add_item(text);
}

}  // namespace zq
