#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "db/assignment_toggle.hpp"
#include "db/document.hpp"
#include "db/import/ical_reader.hpp"
#include "db/import/import_source.hpp"
#include "db/import/plain_text_import.hpp"
#include "db/item_insert.hpp"
#include "db/item_patch.hpp"
#include "db/item_patch_write.hpp"
#include "db/sqlite/connection.hpp"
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
// lifts an exclusion.
Status assign_category(Document& document, std::int64_t item_id, std::string_view name) {
    ZQ_TRY(std::int64_t category_id, find_or_create_category(document, name));
    ZQ_TRY(auto assigned, document.assigned_category_ids(item_id));
    if (std::find(assigned.begin(), assigned.end(), category_id) != assigned.end()) {
        return success();
    }
    return write_assignment_toggle(document.connection(), item_id, category_id);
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

// The whole item of one component (with a summary): its capture, its fields,
// its categories and its completion, in the caller's transaction.
Result<std::int64_t> write_component(Document& document, const IcsComponent& component,
                                     const DocumentSettings& settings, const WriteClock& clock) {
    const std::string text(trim(component.summary));
    // The component's own date replaces any the summary names, so no date
    // phrase is read from it.
    ZQ_TRY(std::int64_t item_id, insert_captured_item(document, text, component.when, clock.stamp(),
                                                      std::nullopt, settings.automatic_filing));
    ZQ_TRY_STATUS(write_item_patch(document, item_id, patch_for(component), settings));
    for (const std::string& category : component.categories) {
        const std::string_view name = trim(category);
        if (name.empty()) continue;
        ZQ_TRY_STATUS(assign_category(document, item_id, name));
    }
    if (component.completed) {
        ZQ_TRY_STATUS(mark_done(document, item_id,
                                component.completed_at ? *component.completed_at : clock.stamp()));
    }
    return item_id;
}

// Each component is one transaction, so an import cut short (an error, a
// kill) never leaves a half-made item; the rules run after its commit.
Result<std::size_t> import_icalendar(Document& document,
                                     const std::vector<IcsComponent>& components,
                                     const WriteClock& clock) {
    std::size_t imported = 0;
    for (const IcsComponent& component : components) {
        if (trim(component.summary).empty()) continue;
        // Read for each component, as each capture reads them.
        ZQ_TRY(DocumentSettings settings, document.load_settings());
        ZQ_TRY(std::int64_t item_id,
               sql::with_write_transaction(document.connection(), [&]() -> Result<std::int64_t> {
                   return write_component(document, component, settings, clock);
               }));
        ZQ_TRY_STATUS(document.apply_rules(item_id));
        ++imported;
    }
    return imported;
}

Result<std::size_t> import_with(Document& document, const std::string& path,
                                const WriteClock& clock) {
    // The whole file is read (and checked as UTF-8) before anything changes.
    if (is_icalendar_path(path)) {
        ZQ_TRY(std::vector<std::string> lines, read_import_ics_lines(path));
        return import_icalendar(document, ics_components_of_lines(lines), clock);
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
