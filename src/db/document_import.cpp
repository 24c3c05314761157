#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "db/document.hpp"
#include "db/import/ical_reader.hpp"
#include "db/import/import_source.hpp"
#include "db/import/plain_text_import.hpp"
#include "db/item_insert.hpp"
#include "db/item_patch.hpp"
#include "db/write_clock.hpp"
#include "util/rfc3339.hpp"
#include "util/unicode.hpp"

namespace zq {

namespace {

// The category of that name under ASCII case folding, created (top level,
// standard, no phrases) when the document has none.
Result<std::int64_t> find_or_create_category(Document& document, std::string_view name) {
    ZQ_TRY(auto categories, document.list_categories());
    auto found = std::find_if(categories.begin(), categories.end(), [&](const Category& category) {
        return nocase_equal(category.name, name);
    });
    if (found != categories.end()) return found->id;
    return document.save_category(std::nullopt, name, std::nullopt, "standard", "", false);
}

// Assigns the category unless the item already counts in it; toggling also
// lifts an exclusion left by the rules.
Status assign_category(Document& document, std::int64_t item_id, std::string_view name) {
    ZQ_TRY(std::int64_t category_id, find_or_create_category(document, name));
    ZQ_TRY(auto assigned, document.assigned_category_ids(item_id));
    if (std::find(assigned.begin(), assigned.end(), category_id) != assigned.end()) {
        return success();
    }
    return document.toggle_assignment(item_id, category_id);
}

// The component's own fields replace what the capture read from the summary:
// a date phrase in it gives way to DTSTART or DUE, or to no date at all.
ItemPatch patch_for(const IcsComponent& component) {
    ItemPatch patch;
    patch.note = component.description;
    patch.recurrence = component.recurrence;
    patch.when = component.when ? ClearableChange<std::string>::set(*component.when)
                                : ClearableChange<std::string>::clear();
    if (component.priority) patch.priority = std::clamp<std::int64_t>(*component.priority, 1, 5);
    return patch;
}

// Marks the item done without completing it: no next occurrence, no done
// policy and no rule run.
Status mark_done(Document& document, std::int64_t item_id, const std::string& done_at) {
    ZQ_TRY(auto update,
           document.connection().prepare("UPDATE items SET done_at=?1,updated_at=?1 WHERE id=?2"));
    update.bind_all(done_at, item_id);
    return update.run();
}

Result<std::size_t> import_icalendar(Document& document, std::string_view text,
                                     const WriteClock& clock) {
    std::size_t imported = 0;
    for (const IcsComponent& component : read_ics_components(text)) {
        if (trim(component.summary).empty()) continue;
        ZQ_TRY(std::int64_t item_id, add_item_at(document, component.summary, clock));
        ZQ_TRY_STATUS(document.update_item(item_id, patch_for(component)));
        for (const std::string& category : component.categories) {
            const std::string_view name = trim(category);
            if (name.empty()) continue;
            ZQ_TRY_STATUS(assign_category(document, item_id, name));
        }
        if (component.completed) {
            ZQ_TRY_STATUS(
                mark_done(document, item_id,
                          component.completed_at ? *component.completed_at : clock.stamp()));
        }
        ++imported;
    }
    return imported;
}

Result<std::size_t> import_with(Document& document, const std::string& path,
                                const WriteClock& clock) {
    // The whole file is read (and checked as UTF-8) before anything changes.
    ZQ_TRY(std::string text, read_import_text(path));
    if (is_icalendar_path(path)) return import_icalendar(document, text, clock);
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
