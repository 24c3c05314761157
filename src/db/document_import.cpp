#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "date/recurrence/recurrence.hpp"
#include "db/assignment_toggle.hpp"
#include "db/document.hpp"
#include "db/filing_phrases.hpp"
#include "db/import/ical_reader.hpp"
#include "db/import/import_source.hpp"
#include "db/import/import_writer.hpp"
#include "db/import/plain_text_import.hpp"
#include "db/write_clock.hpp"
#include "util/rfc3339.hpp"
#include "util/unicode.hpp"

namespace zq {

namespace {

// Finds a category by name under ASCII case folding, creating it (top level,
// standard, no phrases) when the document has none. The names of categories
// are unique under that folding, so the lookup by the NOCASE collation finds
// the one category a search of the whole list would. The list is read once, the
// first time a component names a category, so that a document whose list
// cannot be read fails there, as the search would.
class CategoryNames {
public:
    explicit CategoryNames(Document& document) : document_(&document) {}

    Result<std::int64_t> find_or_create(std::string_view name) {
        if (!listed_) {
            ZQ_TRY_STATUS(document_->list_categories());
            listed_ = true;
        }
        ZQ_TRY(std::optional<std::int64_t> found, document_->resolve_category(0, name));
        if (found) return *found;
        return document_->save_category(std::nullopt, name, std::nullopt, "standard", "", false);
    }

private:
    Document* document_;
    bool listed_ = false;
};

// Whether the item counts in the category by a row of its own: one of the
// categories `Document::assigned_category_ids` lists (a non-excluded row and no
// excluded one), asked of the one pair.
Result<bool> counts_in(sql::Connection& connection, std::int64_t item_id,
                       std::int64_t category_id) {
    ZQ_TRY(auto query,
           connection.prepare("SELECT EXISTS(SELECT 1 FROM item_categories WHERE item_id=?1 AND "
                              "category_id=?2 AND assignment<>'excluded') AND NOT EXISTS(SELECT "
                              "1 FROM item_categories WHERE item_id=?1 AND category_id=?2 AND "
                              "assignment='excluded')"));
    query.bind_all(item_id, category_id);
    ZQ_TRY_STATUS(query.step_row());
    return query.column_bool(0);
}

// The item of one component, as capturing its summary and then editing it
// would leave it: the component's own note, when date (or none, whatever date
// phrase the summary holds), recurrence and priority, filed by match phrases;
// then its categories and its completion (no next occurrence, no done policy).
// Runs inside the import's transaction; returns the new item's id.
Result<std::int64_t> write_component(Document& document, const IcsComponent& component,
                                     const WriteClock& clock, ItemFiling* filing,
                                     CategoryNames& categories) {
    auto& connection = document.connection();
    const std::string text(trim(component.summary));
    // The recurrence must step from the component's own date, as an edit checks it.
    const std::string recurrence(trim(component.recurrence));
    if (!recurrence.empty() && component.when) {
        ZQ_TRY_STATUS(next_occurrence(*component.when, recurrence));
    }
    const std::int64_t priority =
        component.priority ? std::clamp<std::int64_t>(*component.priority, 1, 5) : Item{}.priority;
    {
        // The fields as the edit writes them, stamped with the clock as it does.
        ZQ_TRY(auto insert,
               connection.prepare("INSERT INTO items(text,note,priority,when_at,recurrence,"
                                  "created_at,updated_at,sort_order) VALUES(?1,?2,?3,?4,?5,?6,?7,"
                                  "(SELECT COALESCE(MAX(sort_order),0)+1 FROM items))"));
        const std::string stamp = clock.stamp();
        insert.bind_all(text, component.description, priority, component.when, recurrence, stamp,
                        stamp);
        ZQ_TRY_STATUS(insert.run());
    }
    const std::int64_t item_id = connection.last_insert_rowid();
    if (filing) {
        ZQ_TRY(std::size_t filed, filing->file(connection, item_id, text));
        // The categories below see the item's automatic rows, as after a
        // capture; the rows kept for other items touch nothing they read.
        if (filed > 0 && !component.categories.empty()) {
            ZQ_TRY_STATUS(filing->flush(connection));
        }
    }
    for (const std::string& category : component.categories) {
        const std::string_view name = trim(category);
        if (name.empty()) continue;
        ZQ_TRY(std::int64_t category_id, categories.find_or_create(name));
        ZQ_TRY(bool counts, counts_in(connection, item_id, category_id));
        if (!counts) ZQ_TRY_STATUS(write_assignment_toggle(connection, item_id, category_id));
    }
    if (component.completed) {
        // Marked done, not completed: both dates are the completion's.
        ZQ_TRY(auto update,
               connection.prepare("UPDATE items SET done_at=?1,updated_at=?1 WHERE id=?2"));
        update.bind_all(component.completed_at ? *component.completed_at : clock.stamp(), item_id);
        ZQ_TRY_STATUS(update.run());
    }
    return item_id;
}

// Each component with a summary becomes one item, whole or not at all; the
// rules run on it after its writes (see `ImportWriter`). The components are
// read from the text as the writer asks for them, so only one group of them
// is held at a time.
Result<std::size_t> import_icalendar(Document& document, std::string_view text,
                                     const WriteClock& clock) {
    IcsComponentReader reader(text);
    std::optional<IcsComponent> next = reader.next();
    if (!next) return std::size_t{0};
    ZQ_TRY(DocumentSettings settings, document.load_settings());
    std::optional<FilingPhrases> phrases;
    if (settings.automatic_filing) {
        ZQ_TRY(phrases, FilingPhrases::load(document.connection()));
    }
    ZQ_TRY(ImportWriter writer, ImportWriter::start(document, phrases ? &*phrases : nullptr));
    CategoryNames categories(document);
    // Hands out the component read ahead and reads the one after it.
    auto read = [&]() { return std::exchange(next, reader.next()); };
    auto write = [&](const IcsComponent& component,
                     ItemFiling* filing) -> Result<std::optional<std::int64_t>> {
        if (trim(component.summary).empty()) return std::optional<std::int64_t>{};
        ZQ_TRY(std::int64_t id, write_component(document, component, clock, filing, categories));
        return std::optional<std::int64_t>{id};
    };
    return writer.run_read(read, write);
}

Result<std::size_t> import_with(Document& document, const std::string& path,
                                const WriteClock& clock) {
    // The whole file is read (and checked as UTF-8) before anything changes.
    if (is_icalendar_path(path)) {
        ZQ_TRY(std::string text, read_import_ics_text(path));
        return import_icalendar(document, text, clock);
    }
    ZQ_TRY(std::string text, read_import_text(path));
    return import_plain_lines(document, plain_text_lines(text), clock);
}

}  // namespace

Result<std::size_t> Document::import_file(const std::string& path) {
    return import_with(*this, path, WriteClock());
}

Result<std::size_t> Document::import_file(const std::string& path, const OffsetDateTime& now) {
    return import_with(*this, path, WriteClock(now));
}

}  // namespace zq
