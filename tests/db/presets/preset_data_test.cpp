/*
 * Checks the built-in workspace presets as plain data, without writing them to a database. A table
 * of expected shapes runs parallel to kPresetBuilders, and the tests walk both by index, so
 * presets, views and macros must keep their order. General tests go through the builders and check
 * counts, unique names and the references from rules and items to categories. The spot checks then
 * compare chosen fields of one preset with literal values, addressed by position, so an entry
 * inserted in the middle of a list shifts what they look at.
 */
#include "db/presets/preset_definition.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "util/unicode.hpp"

namespace zq {
namespace {

// Column and section texts carry no escaping, so counting separators counts entries.
std::size_t count_entries(std::string_view text, char separator) {
    // The result is separators plus one, so an empty text would otherwise count as one entry:
    // "a,b,c" has two commas and gives 3, while "" must give 0.
    if (text.empty()) {
        return 0;
    }
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), separator)) + 1;
}

// Expected outline of one preset. columns_per_view and sections_per_view are read with the index
// of view_names, so the three lists must have the same length and order.
struct WorkspaceShape {
    PresetBuilder build;
    std::string title;
    std::size_t categories;
    std::vector<std::string> view_names;
    std::vector<std::size_t> columns_per_view;
    std::vector<std::size_t> sections_per_view;
    std::size_t rules;
    std::vector<std::string> macro_names;
    std::size_t items;
};

const std::vector<WorkspaceShape>& shapes() {
    // Built once on the first call and shared by reference after that. The entries must stand in
    // the order of kPresetBuilders, because the lookup test pairs the two by index.
    static const std::vector<WorkspaceShape> all = {
        {&accounts_preset,
         "Zelvor Quandrel \u2014 Account Desk",
         19,
         {"All Items", "Accounts", "Pipeline", "Open Issues", "Calls and Meetings", "Expenses",
          "Status Report", "Recently Done", "Trash"},
         {4, 3, 4, 4, 4, 4, 4, 4, 4},
         {0, 0, 4, 0, 0, 0, 2, 0, 0},
         2,
         {"captureaccount", "capturecall"},
         7},
        {&study_preset,
         "Zelvor Quandrel \u2014 Study Deck",
         11,
         {"All Items", "Due Review", "New Cards", "All Cards", "Deck Browser", "Datebook",
          "Recently Done", "Trash"},
         {4, 4, 3, 4, 3, 4, 4, 4},
         {0, 0, 0, 0, 3, 0, 0, 0},
         1,
         {"capturecard", "revealanswer"},
         5},
        {&planner_preset,
         "Zelvor Quandrel \u2014 Activities Planner",
         19,
         {"All Items", "Today", "This Week", "Next Actions", "Projects", "Calls and Meetings",
          "Ideas", "Datebook", "Recently Done", "Trash"},
         {4, 4, 4, 4, 4, 4, 3, 4, 4, 4},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         2,
         {"quickcapture", "captureidea"},
         7},
        {&recipes_preset,
         "Zelvor Quandrel \u2014 Recipe Box",
         21,
         {"Recipe Box", "Favorites", "Main Dishes", "Quick Meals", "Vegetarian", "By Course",
          "All Items", "Recently Done", "Trash"},
         {4, 4, 4, 4, 4, 3, 4, 4, 4},
         {0, 0, 0, 0, 0, 4, 0, 0, 0},
         2,
         {"newrecipe", "cookingnote"},
         5},
        {&rides_preset,
         "Zelvor Quandrel \u2014 Bicycle Log",
         18,
         {"Ride Log", "Training", "Long Rides", "By Bicycle", "Maintenance", "Datebook",
          "All Items", "Recently Done", "Trash"},
         {5, 4, 4, 4, 5, 4, 4, 4, 4},
         {0, 0, 0, 3, 0, 0, 0, 0, 0},
         2,
         {"logride", "servicereminder"},
         6},
        {&people_preset,
         "Zelvor Quandrel \u2014 People Manager",
         16,
         {"People Directory", "Upcoming Reviews", "Goals", "Development", "Candidates",
          "Achievements", "All Items", "Recently Done", "Trash"},
         {4, 5, 6, 4, 4, 4, 4, 4, 4},
         {0, 0, 0, 0, 0, 0, 0, 0, 0},
         3,
         {"addperson", "addgoal"},
         7},
    };
    return all;
}

TEST(PresetData, EachWorkspaceHasItsShape) {
    for (const auto& shape : shapes()) {
        SCOPED_TRACE(shape.title);
        PresetDefinition preset = shape.build();
        EXPECT_EQ(preset.title, shape.title);
        EXPECT_FALSE(preset.description.empty());
        EXPECT_EQ(preset.categories.size(), shape.categories);
        // A wrong number of views ends the test here, since the loop below would otherwise read
        // past the end of a list. The same holds for the macros further down.
        ASSERT_EQ(preset.views.size(), shape.view_names.size());
        for (std::size_t i = 0; i < preset.views.size(); ++i) {
            const PresetView& view = preset.views[i];
            EXPECT_EQ(view.name, shape.view_names[i]);
            // The Expenses view of the accounts preset has three commas in its columns text, which
            // gives the 4 in the table.
            EXPECT_EQ(count_entries(view.columns, ','), shape.columns_per_view[i]) << view.name;
            EXPECT_EQ(count_entries(view.sections, ';'), shape.sections_per_view[i]) << view.name;
        }
        EXPECT_EQ(preset.rules.size(), shape.rules);
        ASSERT_EQ(preset.macros.size(), shape.macro_names.size());
        for (std::size_t i = 0; i < preset.macros.size(); ++i) {
            EXPECT_EQ(preset.macros[i].name, shape.macro_names[i]);
        }
        EXPECT_EQ(preset.items.size(), shape.items);
    }
}

TEST(PresetData, LookupFollowsTheWorkspaceOrder) {
    ASSERT_EQ(kPresetBuilders.size(), shapes().size());
    for (std::size_t i = 0; i < kPresetCount; ++i) {
        auto preset = preset_definition_at(i);
        ASSERT_TRUE(preset.has_value());
        EXPECT_EQ(preset->title, shapes()[i].title);
        // The whole definition is compared, not just the title, which also requires a builder to
        // return equal data on each call.
        EXPECT_EQ(kPresetBuilders[i](), shapes()[i].build()) << i;
    }
    EXPECT_FALSE(preset_definition_at(kPresetCount).has_value());
}

// name_of picks the name out of an entry, so one template serves categories, views and macros.
// NocaseLess orders the set, so Trash and TRASH count as the same name.
template <typename Entry, typename NameOf>
void expect_unique_names(const std::vector<Entry>& entries, NameOf name_of, std::string_view what) {
    std::set<std::string, NocaseLess> seen;
    for (const auto& entry : entries) {
        EXPECT_TRUE(seen.insert(name_of(entry)).second) << what << " " << name_of(entry);
    }
}

// Each kind of entry gets its own set, so a category and a view may share a name, as Accounts does
// in the accounts preset.
TEST(PresetData, NamesAreUniqueWithoutRegardToCase) {
    for (auto build : kPresetBuilders) {
        PresetDefinition preset = build();
        SCOPED_TRACE(preset.title);
        expect_unique_names(
            preset.categories, [](const auto& c) { return c.name; }, "category");
        expect_unique_names(
            preset.views, [](const auto& v) { return v.name; }, "view");
        expect_unique_names(
            preset.macros, [](const auto& m) { return m.name; }, "macro");
    }
}

// The writer validates every definition; these are the parts of that
// validation that need nothing but the data itself.
TEST(PresetData, DefinitionsAreConsistent) {
    const std::set<std::string> category_kinds = {"standard", "date", "numeric"};
    const std::set<std::string> view_kinds = {"list", "category", "upcoming",
                                              "done", "datebook", "trash"};
    const std::string default_columns =
        "item:48:Items,categories:27:Categories,when:20:When,priority:5:P";
    for (auto build : kPresetBuilders) {
        PresetDefinition preset = build();
        SCOPED_TRACE(preset.title);
        // Filled while the categories are walked, so the parent check sees only names that came
        // before. After the loop it holds the full list, which the rule and item checks below rely
        // on.
        std::set<std::string> earlier;
        std::set<std::string> numeric;
        for (const auto& category : preset.categories) {
            if (category.parent) {
                EXPECT_TRUE(earlier.count(*category.parent)) << category.name;
            }
            EXPECT_TRUE(category_kinds.count(category.kind)) << category.name;
            if (category.kind == "numeric") {
                numeric.insert(category.name);
            }
            // Added after the parent check, so a category cannot pass as its own parent.
            earlier.insert(category.name);
        }
        for (const auto& view : preset.views) {
            EXPECT_TRUE(view_kinds.count(view.kind)) << view.name;
        }
        EXPECT_TRUE(std::any_of(preset.views.begin(), preset.views.end(),
                                [](const auto& v) { return v.name == "All Items"; }));
        // The two closing views are taken by position; with fewer than two views the unsigned
        // size() - 2 would wrap around to a huge index.
        ASSERT_GE(preset.views.size(), 2u);
        const PresetView& done = preset.views[preset.views.size() - 2];
        const PresetView& trash = preset.views.back();
        // The comparison covers the whole view: after name and kind come filter value, sort key,
        // filter expression, columns, sections and the show_done flag. Recently Done sorts by
        // done, Trash by updated.
        EXPECT_EQ(done, (PresetView{"Recently Done", "done", "14", "done", "", default_columns, "",
                                    true}));
        EXPECT_EQ(trash,
                  (PresetView{"Trash", "trash", "", "updated", "", default_columns, "", true}));
        for (const auto& rule : preset.rules) {
            EXPECT_TRUE(earlier.count(rule.category)) << rule.category;
            EXPECT_FALSE(rule.condition.empty());
            EXPECT_EQ(rule.action, "");
        }
        for (const auto& macro : preset.macros) {
            // A macro source opens with its own name in braces on a line of its own, so addgoal
            // must begin with {addgoal} and a newline.
            EXPECT_TRUE(macro.source.starts_with("{" + macro.name + "}\n")) << macro.name;
            EXPECT_FALSE(macro.source.ends_with("\n")) << macro.name;
            EXPECT_EQ(macro.key_binding, "");
        }
        for (const auto& item : preset.items) {
            EXPECT_FALSE(trim(item.text).empty());
            EXPECT_GE(item.priority, 1);
            EXPECT_LE(item.priority, 5);
            for (const auto& name : item.categories) {
                EXPECT_TRUE(earlier.count(name)) << item.text << ": " << name;
            }
            // This asks whether a value is present, not whether it is nonzero, so the study card
            // with 0.0 also needs a numeric category among its names.
            if (item.value) {
                EXPECT_TRUE(std::any_of(item.categories.begin(), item.categories.end(),
                                        [&](const auto& n) { return numeric.count(n) > 0; }))
                    << item.text;
            }
            // Only the time of day is bounded. The day offset is left free and may be negative, as
            // in the first ride with -5.
            if (item.when) {
                EXPECT_LE(item.when->hour, 23u);
                EXPECT_LE(item.when->minute, 59u);
            }
        }
    }
}

TEST(PresetData, AccountsSpotChecks) {
    PresetDefinition preset = accounts_preset();
    EXPECT_EQ(preset.description,
              "A relationship workspace for accounts, opportunities, issues, activities, "
              "expenses, and status reporting.");
    EXPECT_EQ(preset.categories[1].parent, "Accounts");
    EXPECT_EQ(preset.categories[12], (PresetCategory{"Follow-ups", "Activities", "standard",
                                                     "follow up,follow-up", false}));
    EXPECT_EQ(preset.categories[17].kind, "numeric");
    // The options of a numeric column are separated by colons and the word comma is spelled out,
    // so the commas in this text separate columns alone.
    EXPECT_EQ(preset.views[5].columns,
              "item:42:Expense,categories:28:Account,numeric[Expenses]:14:Amount:sum:$:2:.:comma:"
              "parentheses:percent:right,note:30:Details");
    EXPECT_EQ(preset.views[3].filter_expr, "not category=Resolved");
    EXPECT_FALSE(preset.views[3].show_done);
    EXPECT_EQ(preset.rules[0], (PresetRule{"Status Report", "priority=1 and open", ""}));
    EXPECT_EQ(preset.macros[1].source,
              "{capturecall}\n{inputtext;Who should you call?;%name}\nn{type;Call }{type;%name}"
              "{enter}");
    const PresetItem& expense = preset.items[5];
    EXPECT_EQ(expense.value, 46.8);
    EXPECT_TRUE(expense.done);
    EXPECT_FALSE(expense.when.has_value());
    // PresetWhen holds a day offset, an hour and a minute, so this item falls two days ahead at
    // 09:30.
    EXPECT_EQ(preset.items[4].when, (PresetWhen{2, 9, 30}));
    // Each firm files by the first word of its name, lower-cased.
    for (std::size_t i : {1u, 2u}) {
        const PresetCategory& firm = preset.categories[i];
        // A name without a blank works too: find gives npos and substr then takes the whole name.
        // "Two Words" becomes "two".
        EXPECT_EQ(firm.match_text, to_lower(firm.name.substr(0, firm.name.find(' '))));
    }
}

TEST(PresetData, StudySpotChecks) {
    PresetDefinition preset = study_preset();
    EXPECT_EQ(preset.views[1].filter_expr, "category=Cards and (overdue or due=7d)");
    EXPECT_EQ(preset.views[1].columns, preset.views[3].columns);
    EXPECT_EQ(preset.macros[1].source,
              "{revealanswer}\n{largebox;Question;#HIGHLIGHT_VALUE}\n{F5}");
    EXPECT_EQ(preset.items[2].text, "Q: What does \u2018bonjour\u2019 mean?");
    // A value of 0.0 is not the same as none: an empty optional would fail this comparison.
    EXPECT_EQ(preset.items[2].value, 0.0);
    EXPECT_EQ(preset.items[0].when, (PresetWhen{0, 9, 0}));
    EXPECT_TRUE(preset.items[0].text.starts_with("Q: "));
    // The learning stages are exclusive siblings and every card is in one of them.
    const std::set<std::string> stages = {"New", "Learning", "Review"};
    for (const auto& category : preset.categories) {
        if (stages.count(category.name)) {
            EXPECT_EQ(category.parent, "Learning Stage");
            EXPECT_TRUE(category.exclusive);
        }
    }
    for (const auto& item : preset.items) {
        // Exactly one: 0 would leave a card outside the stages, and 2 would break their
        // exclusiveness. count_if returns a signed count, so the plain 1 compares without a sign
        // mismatch.
        EXPECT_EQ(std::count_if(item.categories.begin(), item.categories.end(),
                                [&](const auto& n) { return stages.count(n) > 0; }),
                  1)
            << item.text;
    }
}

TEST(PresetData, PlannerSpotChecks) {
    PresetDefinition preset = planner_preset();
    EXPECT_EQ(preset.views[0].sort_key, "manual");
    EXPECT_EQ(preset.views[1].kind, "upcoming");
    EXPECT_EQ(preset.views[1].filter_value, "1");
    EXPECT_EQ(preset.rules[1].condition, "dated and (category=Calls or category=Meetings)");
    EXPECT_EQ(preset.items[3].recurrence, "weekly");
    EXPECT_EQ(preset.items[3].when, (PresetWhen{3, 15, 0}));
    EXPECT_TRUE(preset.items[6].done);
    // Planner items carry no numbers, so the numeric category check in DefinitionsAreConsistent
    // does not apply to them.
    for (const auto& item : preset.items) {
        EXPECT_FALSE(item.value.has_value()) << item.text;
    }
}

TEST(PresetData, RecipesSpotChecks) {
    PresetDefinition preset = recipes_preset();
    // Each section is a heading, a bar and a filter, with semicolons between sections. Main Dishes
    // is quoted in its filter because the name contains a blank, and the three semicolons give the
    // 4 sections in the shape table.
    EXPECT_EQ(preset.views[5].sections,
              "Breakfast|category=Breakfast;Main dishes|category='Main Dishes';"
              "Desserts|category=Desserts;Drinks|category=Drinks");
    EXPECT_EQ(preset.items[2].note,
              "Ingredients: rolled oats, grated apple, yogurt or oat milk, cinnamon, toasted "
              "seeds.\n\nMethod: Mix in jars and chill overnight.");
    EXPECT_EQ(preset.items[0].categories.size(), 11u);
    // Order matters in this list, since preset_item_numeric_category takes the first numeric name
    // it meets.
    EXPECT_EQ(preset.items[0].categories.back(), "Servings");
    EXPECT_EQ(preset.macros[0].source,
              "{newrecipe}\n{inputtext;Recipe name;%name}\nn{type;Recipe: }{type;%name}{enter}"
              "{F5}{type;Ingredients:}{enter;2}{type;Method:}{enter;2}{type;Notes:}{F5}");
}

TEST(PresetData, RidesSpotChecks) {
    PresetDefinition preset = rides_preset();
    EXPECT_EQ(preset.views[2].filter_expr, "value>=50");
    EXPECT_EQ(preset.categories[16].match_text, "service,replace,lubricate,maintenance");
    const PresetItem& first = preset.items[0];
    // A negative offset puts the ride in the past, five days back at 06:30, which fits an item
    // already marked done.
    EXPECT_EQ(first.when, (PresetWhen{-5, 6, 30}));
    EXPECT_EQ(first.value, 42.6);
    EXPECT_TRUE(first.done);
    EXPECT_EQ(preset.items[2].text, "Ride: North Ridge caf\u00e9 tour");
    EXPECT_EQ(preset.items[3].value, 24.0);
    EXPECT_FALSE(preset.items[3].done);
}

TEST(PresetData, PeopleSpotChecks) {
    PresetDefinition preset = people_preset();
    // Five commas separate the columns here, which is why the shape table lists 6 for Goals.
    EXPECT_EQ(preset.views[2].columns,
              "item:52:Goal,categories:34:Person / team,when:20:Target,"
              "numeric[Progress]:12:Progress:none:%:0:.:none:minus:value:right,priority:5:P,"
              "note:40:Evidence");
    EXPECT_EQ(preset.macros[0].source,
              "{addperson}\n{inputtext;Person name;%name}\n{inputtext;Role or focus;%role}\n"
              "n{type;Person: }{type;%name}{type; \u2014 }{type;%role}{enter}");
    EXPECT_EQ(preset.items[2].value, 50.0);
    EXPECT_EQ(preset.items[2].when, (PresetWhen{14, 16, 0}));
    EXPECT_TRUE(preset.items[2].note.starts_with("Evidence: "));
    EXPECT_EQ(preset.items[5].when, (PresetWhen{-4, 9, 0}));
    EXPECT_TRUE(preset.items[5].done);
}

}  // namespace
}  // namespace zq
