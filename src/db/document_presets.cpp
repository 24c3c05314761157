/*
 * Fills a newly created document with the categories, views, rules, macros and items of a preset,
 * replacing the content it had. `apply_preset` looks up the definition by kind and hands it to
 * `apply_preset_definition`, which validates it and runs a `PresetWriter` inside one write
 * transaction. The writer stores the categories first and remembers their new ids by name, because
 * columns, rules and items refer to categories by name. Success clears `created_`, so a document
 * takes a preset once.
 */
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "db/document.hpp"
#include "db/presets/preset_dates.hpp"
#include "db/presets/preset_definition.hpp"
#include "db/presets/preset_validation.hpp"
#include "db/rule_action.hpp"
#include "db/view_specs.hpp"
#include "model/kinds.hpp"
#include "util/rfc3339.hpp"

namespace zq {

namespace {

constexpr const char* kNotNewMessage =
    "--preset can only initialize a new document; choose a path that does not exist";

// Everything a workspace replaces; the schema's cascades take item values, run
// marks and rule conflicts along. `meta` stays.
constexpr const char* kDeleteContent =
    "DELETE FROM macro_variables;"
    "DELETE FROM macros;"
    "DELETE FROM category_rules;"
    "DELETE FROM view_sections;"
    "DELETE FROM view_columns;"
    "DELETE FROM views;"
    "DELETE FROM dependencies;"
    "DELETE FROM item_categories;"
    "DELETE FROM items;"
    "DELETE FROM categories;";

// Category name (exactly as the definition writes it) -> new row id.
using CategoryIds = std::map<std::string, std::int64_t>;

// The writing of one workspace, inside the caller's transaction.
class PresetWriter {
  public:
    // The connection and the definition are held by reference and must outlive the writer. The
    // time is formatted once, so created, updated and done stamps of all preset items are the same
    // text.
    PresetWriter(sql::Connection& connection, const PresetDefinition& definition,
                 const OffsetDateTime& now)
        : connection_(connection),
          definition_(definition),
          now_(now),
          now_text_(format_rfc3339(now)) {}

    // The old content has to go first, and the categories must precede views, rules and items,
    // which look up their ids. The first error stops the sequence; undoing what was already
    // written is left to the caller's transaction.
    Status write(std::string_view preset_name) {
        ZQ_TRY_STATUS(connection_.execute(kDeleteContent));
        ZQ_TRY_STATUS(write_categories());
        ZQ_TRY_STATUS(write_views());
        ZQ_TRY_STATUS(write_rules());
        ZQ_TRY_STATUS(write_macros());
        ZQ_TRY_STATUS(write_items());
        return write_meta(preset_name);
    }

  private:
    // Matches the name exactly, case included. `missing_message` is a format pattern whose {}
    // takes the name, which lets each caller say what kind of reference failed.
    Result<std::int64_t> category_id(const std::string& name, const char* missing_message) {
        auto found = category_ids_.find(name);
        if (found == category_ids_.end())
            return Error(fmt::format(fmt::runtime(missing_message), name));
        return found->second;
    }

    Status write_categories() {
        // The position in the list becomes the sort order, starting at 0; the other lists of the
        // definition are numbered the same way.
        for (std::size_t position = 0; position < definition_.categories.size(); ++position) {
            const PresetCategory& category = definition_.categories[position];
            std::optional<std::int64_t> parent_id;
            if (category.parent) {
                // The map holds just the categories written so far, so a parent must come before
                // its children: with B under A, the order A, B works, while B, A fails here on A.
                ZQ_TRY(parent_id,
                       category_id(*category.parent, "preset category parent {} is missing"));
            }
            ZQ_TRY(auto insert,
                   connection_.prepare("INSERT INTO categories(name,parent_id,kind,match_text,"
                                       "exclusive,sort_order) VALUES(?1,?2,?3,?4,?5,?6)"));
            insert.bind_all(category.name, parent_id, category.kind, category.match_text,
                            category.exclusive, static_cast<std::int64_t>(position));
            ZQ_TRY_STATUS(insert.run());
            // Taken right after the insert, before another one changes the last row id; later
            // lookups depend on this entry.
            category_ids_[category.name] = connection_.last_insert_rowid();
        }
        return success();
    }

    Status write_columns(std::int64_t view_id, const PresetView& view) {
        // The definition keeps a view's columns as one text, which is parsed here; a parse error
        // ends the whole preset.
        ZQ_TRY(auto columns, parse_view_columns(view.columns));
        for (std::size_t position = 0; position < columns.size(); ++position) {
            const ViewColumn& column = columns[position];
            // Stays null for a column that names no category.
            std::optional<std::int64_t> column_category;
            if (column.category) {
                ZQ_TRY(column_category,
                       category_id(*column.category, "preset view column category {} is missing"));
            }
            ZQ_TRY(auto insert,
                   connection_.prepare(
                       "INSERT INTO view_columns(view_id,field,category_id,heading,width,aggregate,"
                       "number_label,decimals,decimal_separator,thousands_separator,negative_style,"
                       "percent_total,alignment,sort_order) "
                       "VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14)"));
            // Values are bound by position, so this order must follow the column list of the
            // statement above, from view_id as ?1 to sort_order as ?14.
            insert.bind_all(view_id, column.field, column_category, column.heading,
                            static_cast<std::int64_t>(column.width), as_text(column.aggregate),
                            column.number_label, static_cast<std::int64_t>(column.decimals),
                            column.decimal_separator, column.thousands_separator,
                            column.negative_style, column.percent_total, column.alignment,
                            static_cast<std::int64_t>(position));
            ZQ_TRY_STATUS(insert.run());
        }
        return success();
    }

    Status write_sections(std::int64_t view_id, const PresetView& view) {
        ZQ_TRY(auto sections, parse_view_sections(view.sections));
        // Numbering starts again at 0 for each view, as it does for columns; the order counts
        // within one view.
        for (std::size_t position = 0; position < sections.size(); ++position) {
            const ViewSection& section = sections[position];
            ZQ_TRY(auto insert, connection_.prepare("INSERT INTO view_sections(view_id,heading,"
                                                    "filter_expr,collapsed,sort_order) "
                                                    "VALUES(?1,?2,?3,?4,?5)"));
            insert.bind_all(view_id, section.heading, section.filter_expr, section.collapsed,
                            static_cast<std::int64_t>(position));
            ZQ_TRY_STATUS(insert.run());
        }
        return success();
    }

    Status write_views() {
        for (std::size_t position = 0; position < definition_.views.size(); ++position) {
            const PresetView& view = definition_.views[position];
            {
                ZQ_TRY(auto insert,
                       connection_.prepare("INSERT INTO views(name,kind,filter_value,sort_key,"
                                           "show_done,sort_order,filter_expr) "
                                           "VALUES(?1,?2,?3,?4,?5,?6,?7)"));
                insert.bind_all(view.name, view.kind, view.filter_value, view.sort_key,
                                view.show_done, static_cast<std::int64_t>(position),
                                view.filter_expr);
                ZQ_TRY_STATUS(insert.run());
            }
            // Saved before columns and sections are written, because their inserts move the last
            // row id on.
            const std::int64_t view_id = connection_.last_insert_rowid();
            ZQ_TRY_STATUS(write_columns(view_id, view));
            ZQ_TRY_STATUS(write_sections(view_id, view));
        }
        return success();
    }

    Status write_rules() {
        for (std::size_t position = 0; position < definition_.rules.size(); ++position) {
            const PresetRule& rule = definition_.rules[position];
            ZQ_TRY(std::int64_t id,
                   category_id(rule.category, "preset rule category {} is missing"));
            // The action text is split into a kind and a value, stored in separate columns. A text
            // that does not parse fails the preset before this rule's row is inserted.
            ZQ_TRY(RuleAction action, parse_rule_action(rule.action));
            // Preset rules are stored as enabled, by the literal 1, but this writer does not run
            // them.
            ZQ_TRY(auto insert,
                   connection_.prepare("INSERT INTO category_rules(category_id,condition_expr,"
                                       "action_kind,action_value,enabled,sort_order) "
                                       "VALUES(?1,?2,?3,?4,1,?5)"));
            insert.bind_all(id, rule.condition, as_text(action.kind), action.value,
                            static_cast<std::int64_t>(position));
            ZQ_TRY_STATUS(insert.run());
        }
        return success();
    }

    Status write_macros() {
        for (std::size_t position = 0; position < definition_.macros.size(); ++position) {
            const PresetMacro& macro = definition_.macros[position];
            // The source goes in as the definition has it and is not run here.
            ZQ_TRY(auto insert,
                   connection_.prepare("INSERT INTO macros(name,source,key_binding,sort_order) "
                                       "VALUES(?1,?2,?3,?4)"));
            insert.bind_all(macro.name, macro.source, macro.key_binding,
                            static_cast<std::int64_t>(position));
            ZQ_TRY_STATUS(insert.run());
        }
        return success();
    }

    // Writes the item row first, since its category and value rows need the new id. Neither filing
    // nor rules are called, so the item starts with just the categories its definition lists.
    Status write_item(const PresetItem& item, std::size_t position) {
        std::optional<std::string> when;
        if (item.when) {
            // The date is given as a day offset and a time of day and resolved against `now_`, so
            // the same preset yields other dates on another day. Without a date, when_at stays
            // null.
            ZQ_TRY(when, preset_local_datetime(item.when->day_offset, item.when->hour,
                                               item.when->minute, now_));
        }
        std::optional<std::string> done_at;
        // A done item gets the same instant for done_at as for its creation and update.
        if (item.done)
            done_at = now_text_;
        {
            ZQ_TRY(auto insert,
                   connection_.prepare("INSERT INTO items(text,note,priority,when_at,done_at,"
                                       "recurrence,created_at,updated_at,sort_order) "
                                       "VALUES(?1,?2,?3,?4,?5,?6,?7,?7,?8)"));
            insert.bind_all(item.text, item.note, item.priority, when, done_at, item.recurrence,
                            now_text_, static_cast<std::int64_t>(position));
            ZQ_TRY_STATUS(insert.run());
        }
        const std::int64_t item_id = connection_.last_insert_rowid();
        for (const std::string& name : item.categories) {
            ZQ_TRY(std::int64_t id, category_id(name, "preset item category {} is missing"));
            // Marked 'explicit', the kind of assignment that is carried over to the next
            // occurrence when a recurring item is completed.
            ZQ_TRY(auto assign,
                   connection_.prepare("INSERT INTO item_categories(item_id,category_id,"
                                       "assignment) VALUES(?1,?2,'explicit')"));
            ZQ_TRY_STATUS(assign.bind_all(item_id, id).run());
        }
        if (item.value) {
            // The definition gives the value without naming its category, so the category is
            // picked from those listed on the item. An item with a value of 12 and no numeric
            // category among them is an error, which fails the whole preset.
            auto numeric = preset_item_numeric_category(definition_.categories, item.categories);
            if (!numeric) {
                return Error::format("preset item {} has a value but no numeric category",
                                     item.text);
            }
            ZQ_TRY(std::int64_t id, category_id(*numeric, "preset item category {} is missing"));
            ZQ_TRY(auto insert,
                   connection_.prepare("INSERT INTO item_values(item_id,category_id,"
                                       "numeric_value,assignment) VALUES(?1,?2,?3,'explicit')"));
            ZQ_TRY_STATUS(insert.bind_all(item_id, id, *item.value).run());
        }
        return success();
    }

    Status write_items() {
        for (std::size_t position = 0; position < definition_.items.size(); ++position) {
            ZQ_TRY_STATUS(write_item(definition_.items[position], position));
        }
        return success();
    }

    Status write_meta(std::string_view preset_name) {
        const std::pair<std::string_view, std::string_view> entries[] = {
            {"title", definition_.title},
            {"document.description", definition_.description},
            {"preset.name", preset_name},
            {"preset.version", "2"},
        };
        for (const auto& [key, value] : entries) {
            // `meta` is not emptied beforehand, so a key may already exist; the upsert overwrites
            // these four entries and leaves others, such as stored settings, alone.
            ZQ_TRY(auto upsert, connection_.prepare("INSERT INTO meta(key,value) VALUES(?1,?2) "
                                                    "ON CONFLICT(key) DO UPDATE SET "
                                                    "value=excluded.value"));
            ZQ_TRY_STATUS(upsert.bind_all(key, value).run());
        }
        return success();
    }

    sql::Connection& connection_;
    const PresetDefinition& definition_;
    OffsetDateTime now_;
    std::string now_text_;
    // Filled by `write_categories` and read through `category_id` by the later steps.
    CategoryIds category_ids_;
};

}  // namespace

Status Document::apply_preset(PresetKind kind) {
    return apply_preset(kind, local_now());
}

Status Document::apply_preset(PresetKind kind, const OffsetDateTime& now) {
    // The same test is repeated in `apply_preset_definition`, which can also be called directly;
    // here it comes before the definition is looked up.
    if (!created_)
        return Error(kNotNewMessage);
    return apply_preset_definition(preset_definition(kind), preset_kind_name(kind), now);
}

Status Document::apply_preset_definition(const PresetDefinition& definition,
                                         std::string_view preset_name, const OffsetDateTime& now) {
    if (!created_)
        return Error(kNotNewMessage);
    // Checked before the transaction opens, so a definition that is turned down leaves the
    // document untouched.
    ZQ_TRY_STATUS(validate_preset(definition));
    ZQ_TRY_STATUS(sql::with_write_transaction(connection_, [&]() -> Status {
        return PresetWriter(connection_, definition, now).write(preset_name);
    }));
    // Reached only after the transaction has succeeded: a failed attempt keeps the flag and may be
    // tried again, while a second preset after a success gets the not-new error.
    created_ = false;
    return success();
}

}  // namespace zq
