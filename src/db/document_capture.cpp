/*
 * Adds items from typed text, edits them field by field and reads date phrases. Adding finds a
 * date in the text, inserts the item and any automatic filing in one write transaction, and then
 * applies the rules. Editing writes the patched fields in one transaction, then the numeric value,
 * then applies the rules. One WriteClock goes through each add or edit and supplies both the
 * update stamps and the time for the rules.
 */
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "date/natural_language/date_phrase.hpp"
#include "date/recurrence/recurrence.hpp"
#include "db/document.hpp"
#include "db/item_insert.hpp"
#include "db/item_patch_write.hpp"
#include "db/write_clock.hpp"
#include "util/unicode.hpp"

namespace zq {

namespace {

// Shared by adding and editing, so both refuse blank text in the same words.
constexpr const char* kEmptyTextMessage = "item text cannot be empty";

// Text that is blank after trimming is refused before the settings are read or anything is
// written.
Result<std::int64_t> capture(Document& document, std::string_view typed, const WriteClock& clock) {
    const std::string text(trim(typed));
    if (text.empty()) return Error(kEmptyTextMessage);
    // One read of the settings serves the date phrase and the filing.
    ZQ_TRY(DocumentSettings settings, document.load_settings());
    // The phrase is only read, not cut out: the whole trimmed text goes on to the insert, with the
    // date beside it.
    const std::optional<std::string> when =
        parse_natural_datetime(text, date_phrase_settings(settings), clock.now());

    auto& connection = document.connection();
    // The insert and its filing belong to one transaction, so the item and its filing rows are
    // committed together.
    ZQ_TRY(std::int64_t id, sql::with_write_transaction(connection, [&]() -> Result<std::int64_t> {
               if (!settings.automatic_filing) {
                   // The null filing is how this path inserts the item without automatic filing.
                   return insert_captured_item(connection, text, when, clock.stamp(), nullptr);
               }
               ZQ_TRY(FilingPhrases phrases, FilingPhrases::load(connection));
               ItemFiling filing(phrases);
               ZQ_TRY(std::int64_t id,
                      insert_captured_item(connection, text, when, clock.stamp(), &filing));
               // Must come after the insert, which is handed the filing, and before the
               // transaction ends.
               ZQ_TRY_STATUS(filing.flush(connection));
               return id;
           }));
    // The item stays captured even when the rules fail.
    ZQ_TRY_STATUS(document.apply_rules(id, clock.now()));
    return id;
}

// One field of an edit; every such statement also stamps `updated_at`.
template <typename Value>
Status update_column(sql::Connection& connection, const char* sql, const Value& value,
                     std::int64_t id, const WriteClock& clock) {
    // The SQL must number its parameters as value ?1, stamp ?2 and id ?3, the order in which they
    // are bound here.
    ZQ_TRY(auto update, connection.prepare(sql));
    update.bind_all(value, clock.stamp(), id);
    return update.run();
}

// The order matters: fields, then value, then rules. An error in a field returns before the value
// or the rules are touched.
Status update_item_at(Document& document, std::int64_t id, const ItemPatch& patch,
                      const WriteClock& clock) {
    ZQ_TRY(DocumentSettings settings, document.load_settings());
    ZQ_TRY_STATUS(sql::with_write_transaction(document.connection(), [&]() -> Status {
        return write_item_patch(document, id, patch, settings, clock);
    }));
    // The value is set after the commit, through the numeric category's own rules.
    if (patch.value.present()) ZQ_TRY_STATUS(document.set_numeric_value(id, patch.value.value()));
    // Runs last so the rules see the new fields and value. It runs for an empty patch as well.
    return document.apply_rules(id, clock.now());
}

// A recurrence must step from the date it will recur from: the patch's new
// when date, none when the patch clears it, else the stored one.
Status check_recurrence(Document& document, std::int64_t id, const ItemPatch& patch,
                        std::string_view recurrence) {
    // Stays empty when the item has no date or the patch clears it. The check then succeeds,
    // because there is no date to step from.
    std::optional<std::string> reference;
    if (patch.when.present()) {
        reference = patch.when.value();
    } else {
        ZQ_TRY(reference, document.query_item_when(id));
    }
    if (!reference) return success();
    // Only success or failure counts here; the computed date is dropped. A recurrence that cannot
    // step from the reference date is refused before it is stored.
    ZQ_TRY_STATUS(next_occurrence(*reference, recurrence));
    return success();
}

}  // namespace

Result<std::int64_t> Document::add_item(std::string_view text) {
    return capture(*this, text, WriteClock());
}

Result<std::int64_t> Document::add_item(std::string_view text, const OffsetDateTime& now) {
    return capture(*this, text, WriteClock(now));
}

// Writes only the fields the patch carries and opens no transaction itself. An error can come
// after earlier fields were written, so the caller must wrap the call in a transaction, as
// update_item_at does. New text is not read for a date phrase here, unlike in capture.
Status write_item_patch(Document& document, std::int64_t id, const ItemPatch& patch,
                        const DocumentSettings& settings, const WriteClock& clock) {
    sql::Connection& connection = document.connection();
    if (patch.text) {
        const std::string text(trim(*patch.text));
        if (text.empty()) return Error(kEmptyTextMessage);
        // No other write may come between this update and the changes() call below, which reports
        // the latest one.
        ZQ_TRY_STATUS(update_column(
            connection, "UPDATE items SET text=?1,updated_at=?2 WHERE id=?3", text, id, clock));
        // No row changed: there is no item to file (its rows would break the
        // foreign keys), and the update stays a harmless no-op.
        const bool item_exists = connection.changes() > 0;
        if (settings.automatic_filing && item_exists)
            ZQ_TRY_STATUS(document.auto_file_item(id, text));
    }
    if (patch.note) {
        ZQ_TRY_STATUS(update_column(connection,
                                    "UPDATE items SET note=?1,updated_at=?2 WHERE id=?3",
                                    *patch.note, id, clock));
    }
    if (patch.priority) {
        // Out-of-range priorities are moved to the nearest bound, not refused: 0 is stored as 1
        // and 9 as 5.
        const std::int64_t priority = std::clamp<std::int64_t>(*patch.priority, 1, 5);
        ZQ_TRY_STATUS(update_column(connection,
                                    "UPDATE items SET priority=?1,updated_at=?2 WHERE id=?3",
                                    priority, id, clock));
    }
    // A patched date has three states: not present keeps the stored one, present but empty clears
    // it, and present with text replaces it.
    if (patch.when.present()) {
        ZQ_TRY_STATUS(update_column(connection,
                                    "UPDATE items SET when_at=?1,updated_at=?2 WHERE id=?3",
                                    patch.when.value(), id, clock));
    }
    if (patch.alarm.present()) {
        ZQ_TRY_STATUS(update_column(connection,
                                    "UPDATE items SET alarm_at=?1,updated_at=?2 WHERE id=?3",
                                    patch.alarm.value(), id, clock));
    }
    if (patch.recurrence) {
        const std::string recurrence(trim(*patch.recurrence));
        // A blank recurrence skips the check and is stored as an empty string, so it can be
        // removed whatever the date is.
        if (!recurrence.empty()) ZQ_TRY_STATUS(check_recurrence(document, id, patch, recurrence));
        ZQ_TRY_STATUS(update_column(connection,
                                    "UPDATE items SET recurrence=?1,updated_at=?2 WHERE id=?3",
                                    recurrence, id, clock));
    }
    return success();
}

Status Document::update_item(std::int64_t id, const ItemPatch& patch) {
    return update_item_at(*this, id, patch, WriteClock());
}

Status Document::update_item(std::int64_t id, const ItemPatch& patch, const OffsetDateTime& now) {
    return update_item_at(*this, id, patch, WriteClock(now));
}

Result<std::optional<std::string>> Document::parse_date_phrase(std::string_view text) {
    return parse_date_phrase(text, local_now());
}

// Uses the same parser and settings as capture but writes nothing. The text is passed on
// untrimmed.
Result<std::optional<std::string>> Document::parse_date_phrase(std::string_view text,
                                                               const OffsetDateTime& now) {
    ZQ_TRY(DocumentSettings settings, load_settings());
    return parse_natural_datetime(text, date_phrase_settings(settings), now);
}

// A NULL date comes back as an empty optional, which check_recurrence takes as having no date to
// step from.
Result<std::optional<std::string>> Document::query_item_when(std::int64_t id) {
    ZQ_TRY(auto select, connection_.prepare("SELECT when_at FROM items WHERE id=?1"));
    select.bind(1, id);
    ZQ_TRY_STATUS(select.step_row());
    return select.column_optional_text(0);
}

}  // namespace zq
