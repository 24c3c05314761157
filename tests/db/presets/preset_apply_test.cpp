/*
 * Tests how a preset workspace is written into a new document: apply_preset looks up the
 * definition of a kind, and apply_preset_definition takes one directly. The stored tables are
 * compared row by row with the definition, and then with what the first rule run adds. Other tests
 * cover what a preset replaces and what it keeps, which documents it refuses, and that a faulty
 * definition leaves the default content as it was. Whether a document may take a preset shows in
 * created(), which is true for a new document and false once a preset has been applied.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/time_zone.hpp"
#include "db/document.hpp"
#include "db/presets/preset_dates.hpp"
#include "db/presets/preset_definition.hpp"
#include "db/rule_action.hpp"
#include "db/view_specs.hpp"
#include "support/temp_dir.hpp"
#include "util/rfc3339.hpp"

namespace zq {
namespace {

using testing::local_at;
using testing::ScopedTimeZone;
using testing_support::TempDir;

class PresetApplyTest : public ::testing::Test {
protected:
    // Opening the same name twice within a test reaches the same file, since both paths lie in the
    // test's own directory. Tests that need an independent document therefore pass a different
    // name.
    Document open(const std::string& name = "preset.qdrl") {
        auto opened = Document::open(dir.file(name));
        EXPECT_TRUE(opened.ok()) << opened.error().chain_text();
        return std::move(opened).value();
    }

    // For queries that give one row with a number in the first column. The SQL text is attached to
    // a failed step to show which query it was.
    static std::int64_t count(Document& document, const std::string& sql) {
        auto statement = document.connection().prepare_uncached(sql);
        EXPECT_TRUE(statement.ok());
        EXPECT_TRUE(statement->step_row().ok()) << sql;
        return *statement->column_int64(0);
    }

    // Each row of a query as its columns' texts ("NULL" for NULL).
    static std::vector<std::vector<std::string>> rows(Document& document, const std::string& sql) {
        auto statement = document.connection().prepare_uncached(sql);
        EXPECT_TRUE(statement.ok()) << sql;
        std::vector<std::vector<std::string>> result;
        while (*statement->step()) {
            std::vector<std::string> row;
            for (int column = 0; column < statement->column_count(); ++column) {
                if (statement->is_null(column)) {
                    // This makes a NULL distinguishable from an empty string, which comes back as
                    // "". The text "NULL" itself would look the same as a real NULL.
                    row.push_back("NULL");
                } else {
                    // SQLite converts numbers to text here, so expected rows can be written as
                    // strings throughout. The text call comes before the byte count so that the
                    // length refers to the converted UTF-8 text, and the copy is needed because
                    // the pointer does not outlive the next step.
                    const auto* text = sqlite3_column_text(statement->handle(), column);
                    row.emplace_back(reinterpret_cast<const char*>(text),
                                     sqlite3_column_bytes(statement->handle(), column));
                }
            }
            result.push_back(std::move(row));
        }
        return result;
    }

    // The zone is declared before now so that it is already set when now is built. now_text is the
    // same moment as the document stores it, and the two have to be changed together.
    ScopedTimeZone zone{"Europe/Berlin"};
    const OffsetDateTime now = local_at(2026, 3, 10, 14, 5);
    const std::string now_text = "2026-03-10T14:05:00+01:00";
    TempDir dir;
};

TEST_F(PresetApplyTest, EachWorkspaceIsStoredAsDefined) {
    for (std::size_t index = 0; index < kPresetCount; ++index) {
        // The cast relies on the PresetKind values running from 0 to kPresetCount - 1 without
        // gaps.
        const auto kind = static_cast<PresetKind>(index);
        SCOPED_TRACE(std::string(preset_kind_name(kind)));
        // Each kind gets a file of its own, because a document accepts a preset only once.
        Document document = open(std::string(preset_kind_name(kind)) + ".qdrl");
        auto applied = document.apply_preset(kind, now);
        ASSERT_TRUE(applied.ok()) << applied.error().chain_text();
        EXPECT_FALSE(document.created());
        const PresetDefinition definition = preset_definition(kind);

        // Categories with their parents, kinds, phrases, flags and positions.
        std::vector<std::vector<std::string>> expected_categories;
        for (std::size_t i = 0; i < definition.categories.size(); ++i) {
            const PresetCategory& category = definition.categories[i];
            // Positions are counted from 0 in the order of the definition. A category without a
            // parent is expected as "NULL", which the COALESCE in the query supplies for the rows
            // that the LEFT JOIN keeps without a match.
            expected_categories.push_back({category.name, category.parent.value_or("NULL"),
                                           category.kind, category.match_text,
                                           category.exclusive ? "1" : "0", std::to_string(i)});
        }
        EXPECT_EQ(rows(document,
                       "SELECT c.name,COALESCE(p.name,'NULL'),c.kind,c.match_text,c.exclusive,"
                       "c.sort_order FROM categories c LEFT JOIN categories p ON p.id=c.parent_id "
                       "ORDER BY c.sort_order"),
                  expected_categories);

        // Views, read back as the session reads them.
        auto views = document.load_views();
        ASSERT_TRUE(views.ok()) << views.error().chain_text();
        // This must stop the test on a mismatch, because the loop below indexes both lists with
        // the same i.
        ASSERT_EQ(views->size(), definition.views.size());
        for (std::size_t i = 0; i < views->size(); ++i) {
            const View& view = (*views)[i];
            const PresetView& defined = definition.views[i];
            SCOPED_TRACE(defined.name);
            EXPECT_EQ(view.name, defined.name);
            EXPECT_EQ(as_text(view.kind), defined.kind);
            EXPECT_EQ(view.filter_value, defined.filter_value);
            EXPECT_EQ(view.sort_key, defined.sort_key);
            EXPECT_EQ(view.show_done, defined.show_done);
            EXPECT_EQ(view.filter_expr, defined.filter_expr);
            // Columns and sections are written as text in the definition, so they go through the
            // same kind of parsing before they can be compared with the loaded view.
            EXPECT_EQ(view.columns, *parse_view_columns(defined.columns));
            auto sections = *parse_view_sections(defined.sections);
            ASSERT_EQ(view.sections.size(), sections.size());
            for (std::size_t s = 0; s < sections.size(); ++s) {
                // The id is taken over from the stored section, so that the equality check covers
                // everything except the id.
                sections[s].id = view.sections[s].id;
                EXPECT_EQ(view.sections[s], sections[s]);
            }
        }
        // A view's position has to equal the number of views placed before it. Positions 0, 1, 3
        // would give a count of 1, because only two views come before the one at 3.
        EXPECT_EQ(count(document,
                        "SELECT COUNT(*) FROM views WHERE sort_order<>"
                        "(SELECT COUNT(*) FROM views w WHERE w.sort_order<views.sort_order)"),
                  0);

        // Rules: enabled, condition as written, the action's kind and value.
        std::vector<std::vector<std::string>> expected_rules;
        for (std::size_t i = 0; i < definition.rules.size(); ++i) {
            const PresetRule& rule = definition.rules[i];
            // The definition holds an action as one text, while the table keeps its kind and value
            // in separate columns. Parsing it here gives the two parts to compare.
            RuleAction action = *parse_rule_action(rule.action);
            // The "1" stands for the enabled column: every rule of a preset starts switched on.
            expected_rules.push_back({rule.category, rule.condition,
                                      std::string(as_text(action.kind)), action.value, "1",
                                      std::to_string(i)});
        }
        EXPECT_EQ(rows(document,
                       "SELECT c.name,r.condition_expr,r.action_kind,r.action_value,r.enabled,"
                       "r.sort_order FROM category_rules r JOIN categories c ON c.id=r.category_id "
                       "ORDER BY r.sort_order"),
                  expected_rules);

        // Macros.
        std::vector<std::vector<std::string>> expected_macros;
        for (std::size_t i = 0; i < definition.macros.size(); ++i) {
            const PresetMacro& macro = definition.macros[i];
            expected_macros.push_back(
                {macro.name, macro.source, macro.key_binding, std::to_string(i)});
        }
        EXPECT_EQ(rows(document,
                       "SELECT name,source,key_binding,sort_order FROM macros "
                       "ORDER BY sort_order"),
                  expected_macros);

        // Items: one creation time, done items done at it, dates from their offsets.
        std::vector<std::vector<std::string>> expected_items;
        std::size_t assignment_count = 0;
        std::size_t value_count = 0;
        for (std::size_t i = 0; i < definition.items.size(); ++i) {
            const PresetItem& item = definition.items[i];
            std::string when = "NULL";
            // An item without a date keeps "NULL", which is how rows() reports the empty when_at
            // column.
            if (item.when) {
                when = *preset_local_datetime(item.when->day_offset, item.when->hour,
                                              item.when->minute, now);
            }
            // The last two entries are alarm_at and discarded, so preset items have no alarm and
            // are not in the trash. Note and recurrence must be stored as empty strings when they
            // are empty, since a NULL would read back as "NULL" and fail.
            expected_items.push_back({item.text, item.note, std::to_string(item.priority), when,
                                      item.done ? now_text : "NULL", item.recurrence, now_text,
                                      now_text, std::to_string(i), "NULL", "0"});
            // Counting across all items lets the queries below compare totals: one row for each
            // listed category, and one for each item that has a value.
            assignment_count += item.categories.size();
            if (item.value) ++value_count;
        }
        EXPECT_EQ(rows(document,
                       "SELECT text,note,priority,when_at,COALESCE(done_at,'NULL'),recurrence,"
                       "created_at,updated_at,sort_order,COALESCE(alarm_at,'NULL'),discarded "
                       "FROM items ORDER BY sort_order"),
                  expected_items);

        // Only the explicit categories and values of the data: no filing, no rules.
        EXPECT_EQ(count(document, "SELECT COUNT(*) FROM item_categories"),
                  static_cast<std::int64_t>(assignment_count));
        EXPECT_EQ(
            count(document, "SELECT COUNT(*) FROM item_categories WHERE assignment<>'explicit'"),
            0);
        EXPECT_EQ(count(document,
                        "SELECT COUNT(*) FROM item_values WHERE assignment='explicit' "
                        "AND numeric_value IS NOT NULL AND date_value IS NULL"),
                  static_cast<std::int64_t>(value_count));
        // The total equals the count of explicit, purely numeric rows above, so no value row of
        // another sort can exist.
        EXPECT_EQ(count(document, "SELECT COUNT(*) FROM item_values"),
                  static_cast<std::int64_t>(value_count));
        // Applying a preset stores the rules but must not run them, so no run may be on record
        // yet.
        EXPECT_EQ(count(document, "SELECT COUNT(*) FROM rule_action_runs"), 0);

        // Meta.
        EXPECT_EQ(*document.get_meta("title", ""), definition.title);
        EXPECT_EQ(*document.get_meta("document.description", ""), definition.description);
        EXPECT_EQ(*document.get_meta("preset.name", ""), preset_kind_name(kind));
        EXPECT_EQ(*document.get_meta("preset.version", ""), "2");
    }
}

// The workspaces' rules run only once the engine runs (the session starts with a
// run over every live item); these are the conditional rows that first run gives.
TEST_F(PresetApplyTest, FirstRuleRunGivesTheConditionalRows) {
    using Rows = std::vector<std::vector<std::string>>;
    // Each pair is an item's position, counted from 0, and the name of a category it gets. One
    // item can match several rules: in Planner, item 2 gets both "Next Actions" and "Scheduled
    // Activity". The pairs must be listed by position and then by name, as the query sorts them.
    const std::pair<PresetKind, Rows> cases[] = {
        {PresetKind::Accounts, {{"3", "Status Report"}, {"4", "Status Report"}}},
        {PresetKind::Study,
         {{"0", "Cards"}, {"1", "Cards"}, {"2", "Cards"}, {"3", "Cards"}, {"4", "Cards"}}},
        {PresetKind::Planner,
         {{"0", "Next Actions"},
          {"1", "Next Actions"},
          {"2", "Next Actions"},
          {"2", "Scheduled Activity"},
          {"3", "Next Actions"},
          {"3", "Scheduled Activity"}}},
        {PresetKind::Recipes,
         {{"0", "Quick"},
          {"0", "Recipes"},
          {"1", "Quick"},
          {"1", "Recipes"},
          {"2", "Recipes"},
          {"3", "Recipes"},
          {"4", "Recipes"}}},
        {PresetKind::Rides,
         {{"0", "Rides"},
          {"1", "Rides"},
          {"2", "Rides"},
          {"3", "Rides"},
          {"4", "Maintenance"},
          {"5", "Maintenance"}}},
        {PresetKind::People,
         {{"0", "People Records"}, {"1", "People Records"}, {"2", "Goals"}, {"3", "Reviews"}}},
    };
    for (const auto& [kind, expected] : cases) {
        SCOPED_TRACE(std::string(preset_kind_name(kind)));
        Document document = open(std::string(preset_kind_name(kind)) + ".qdrl");
        ASSERT_TRUE(document.apply_preset(kind, now).ok());
        // Without this check before the run, rows written by apply_preset itself could pass for
        // results of the rules.
        EXPECT_EQ(count(document,
                        "SELECT COUNT(*) FROM item_categories "
                        "WHERE assignment='conditional'"),
                  0);
        auto ran = document.apply_rules_to_all(now);
        ASSERT_TRUE(ran.ok()) << ran.error().chain_text();
        EXPECT_EQ(rows(document,
                       "SELECT i.sort_order,c.name FROM item_categories ic "
                       "JOIN items i ON i.id=ic.item_id JOIN categories c ON c.id=ic.category_id "
                       "WHERE ic.assignment='conditional' ORDER BY i.sort_order,c.name"),
                  expected);
        EXPECT_EQ(count(document, "SELECT COUNT(*) FROM rule_conflicts"), 0);
    }
}

// The two maintenance items of this workspace carry no value, so the inner joins leave them out
// and four rows remain. The value reads "24.0" and not "24" because SQLite writes a real number
// with its decimal point.
TEST_F(PresetApplyTest, ValuesLandOnTheItemsFirstNumericCategory) {
    Document document = open();
    ASSERT_TRUE(document.apply_preset(PresetKind::Rides, now).ok());
    EXPECT_EQ(rows(document,
                   "SELECT i.text,c.name,v.numeric_value FROM item_values v "
                   "JOIN items i ON i.id=v.item_id JOIN categories c ON c.id=v.category_id "
                   "ORDER BY i.sort_order"),
              (std::vector<std::vector<std::string>>{
                  {"Ride: sunrise River Loop training", "Distance", "42.6"},
                  {"Ride: wet commute to the library", "Distance", "11.8"},
                  {"Ride: North Ridge caf\u00e9 tour", "Distance", "67.4"},
                  {"Ride: short recovery spin on the River Loop", "Distance", "24.0"},
              }));
    // The ride is dated 5 March, five days before now, yet it is marked done at now, not at its
    // own date.
    EXPECT_EQ(rows(document, "SELECT when_at,done_at FROM items WHERE sort_order=0"),
              (std::vector<std::vector<std::string>>{{"2026-03-05T06:30:00+01:00", now_text}}));
}

TEST_F(PresetApplyTest, ReplacesTheContentButKeepsTheSettings) {
    Document document = open();
    // The upsert works whether or not a new document already has a row for this key. The macro
    // variable is there to show that variables, unlike this setting, are cleared.
    ASSERT_TRUE(document.connection()
                    .execute("INSERT INTO meta(key,value) VALUES('document.automatic_filing','no')"
                             " ON CONFLICT(key) DO UPDATE SET value=excluded.value;"
                             "INSERT INTO macro_variables(name,value) VALUES('%%LEFT','over')")
                    .ok());
    // Seeding first gives the preset something to replace. It also shows that a document which
    // already holds items is accepted, as long as it still counts as created.
    ASSERT_TRUE(document.seed_sample_items(now).ok());
    ASSERT_TRUE(document.apply_preset(PresetKind::Study, now).ok());
    EXPECT_EQ(*document.get_meta("document.automatic_filing", ""), "no");
    EXPECT_EQ(count(document, "SELECT COUNT(*) FROM macro_variables"), 0);
    EXPECT_EQ(count(document, "SELECT COUNT(*) FROM items"), 5);
    // Together with the total of 5 this shows replacement: if the sample sentences had stayed, the
    // total would be 10.
    EXPECT_EQ(count(document, "SELECT COUNT(*) FROM items WHERE text LIKE 'Q: %'"), 5);
    EXPECT_EQ(count(document, "SELECT COUNT(*) FROM views WHERE name='Upcoming'"), 0);
    EXPECT_EQ(count(document, "SELECT COUNT(*) FROM categories WHERE name='Tasks'"), 0);
}

TEST_F(PresetApplyTest, DemoThenPresetLeavesExactlyTheWorkspace) {
    Document document = open();
    ASSERT_TRUE(document.seed_sample_items(now).ok());
    ASSERT_TRUE(document.apply_preset(PresetKind::Study, now).ok());
    // Comparing the full list in order also catches a sample sentence left between the cards,
    // which a count by pattern could miss.
    EXPECT_EQ(rows(document, "SELECT text FROM items ORDER BY sort_order"),
              (std::vector<std::vector<std::string>>{
                  {preset_definition(PresetKind::Study).items[0].text},
                  {"Q: Which SQL clause filters grouped results?"},
                  {"Q: What does \u2018bonjour\u2019 mean?"},
                  {"Q: In which year did the first transatlantic telegraph cable succeed?"},
                  {"Q: What is spaced repetition trying to optimize?"},
              }));
    // The card at position 1 is due the day after now, at 09:00 local time.
    EXPECT_EQ(rows(document, "SELECT when_at FROM items WHERE sort_order=1"),
              (std::vector<std::vector<std::string>>{{"2026-03-11T09:00:00+01:00"}}));
}

constexpr const char* kRefusal =
    "--preset can only initialize a new document; choose a path that does not exist";

TEST_F(PresetApplyTest, RefusesADocumentThatExistedWithContent) {
    { Document first = open(); }
    // The first document was closed at the end of its block, so this opens a file that already has
    // the default content, and created() is false.
    Document document = open();
    ASSERT_FALSE(document.created());
    // The document has no items and is still refused, so the decision does not rest on the items
    // table being empty.
    EXPECT_EQ(count(document, "SELECT COUNT(*) FROM items"), 0);
    auto applied = document.apply_preset(PresetKind::Accounts, now);
    ASSERT_FALSE(applied.ok());
    EXPECT_EQ(applied.error().message(), kRefusal);
    EXPECT_EQ(count(document, "SELECT COUNT(*) FROM categories WHERE name='Tasks'"), 1);
    // The fallback "none" comes back because the refused call wrote no preset.name.
    EXPECT_EQ(*document.get_meta("preset.name", "none"), "none");
}

TEST_F(PresetApplyTest, TakesAnExistingEmptyFileAndOnlyOnce) {
    // Opening and closing the stream leaves a file of zero bytes. The path exists, but the
    // document still counts as created and may take a preset.
    std::ofstream(dir.file("empty.qdrl")).close();
    Document document = open("empty.qdrl");
    ASSERT_TRUE(document.created());
    auto applied = document.apply_preset(PresetKind::Accounts, now);
    ASSERT_TRUE(applied.ok()) << applied.error().chain_text();
    EXPECT_EQ(*document.get_meta("preset.name", ""), "accounts");
    // The same open document refuses a second preset, even of another kind, and keeps the name of
    // the first one.
    auto again = document.apply_preset(PresetKind::People, now);
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().message(), kRefusal);
    EXPECT_EQ(*document.get_meta("preset.name", ""), "accounts");
}

// The default content of a new document, unchanged.
void expect_untouched(Document& document) {
    // A free function cannot reach the fixture's protected count(), so it brings a small one of
    // its own.
    auto count = [&](const char* sql) {
        auto statement = document.connection().prepare_uncached(sql);
        EXPECT_TRUE(statement->step_row().ok());
        return *statement->column_int64(0);
    };
    EXPECT_TRUE(document.created());
    // All three names have to be found, so a default category that was removed or renamed lowers
    // the count.
    EXPECT_EQ(count("SELECT COUNT(*) FROM categories WHERE name IN ('Tasks','Calls','Value')"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM views"), 6);
    EXPECT_EQ(count("SELECT COUNT(*) FROM items"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM macros"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM meta WHERE key LIKE 'preset.%'"), 0);
}

TEST_F(PresetApplyTest, FaultyDefinitionsCommitNothing) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        void (*change)(PresetDefinition&);
        std::string message;
    };
    // The name checks ignore case, and the message quotes the later spelling: "cards" clashes with
    // the existing "Cards" and is reported as "cards". The changes to views[1] and views[2] need
    // the Study preset to define at least three views.
    const Case cases[] = {
        {"bad view kind", [](PresetDefinition& d) { d.views[1].kind = "calendar"; },
         "preset has unsupported view kind calendar"},
        {"view name in another case", [](PresetDefinition& d) { d.views[2].name = "ALL ITEMS"; },
         "preset has duplicate view ALL ITEMS"},
        {"category name in another case",
         [](PresetDefinition& d) {
             d.categories.push_back({"cards", std::nullopt, "standard", "", false});
         },
         "preset has duplicate category cards"},
        {"macro name in another case",
         [](PresetDefinition& d) {
             d.macros.push_back({"CaptureCard", "{capturecard}\nx", ""});
         },
         "preset has duplicate macro CaptureCard"},
        // Passes the checks and fails while writing: the transaction is rolled back.
        {"value without a numeric category",
         [](PresetDefinition& d) {
             // The value 4.0 has nowhere to go, because "Cards", the item's only category, is not
             // numeric.
             d.items.push_back({std::nullopt, 4.0, "Q: no cycle", "", "", {"Cards"}, 3, false});
         },
         "preset item Q: no cycle has a value but no numeric category"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document document = open(std::string(c.name) + ".qdrl");
        // Each case alters a fresh copy, so one fault cannot carry over into the next case.
        PresetDefinition definition = preset_definition(PresetKind::Study);
        c.change(definition);
        auto applied = document.apply_preset_definition(definition, "study", now);
        ASSERT_FALSE(applied.ok());
        EXPECT_EQ(applied.error().message(), c.message);
        // A rejected definition and a rolled-back one must look the same from outside: default
        // categories and views in place, no items, macros or preset keys, and created() still
        // true.
        expect_untouched(document);
    }
}

}  // namespace
}  // namespace zq
