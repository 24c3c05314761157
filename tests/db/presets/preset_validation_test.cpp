/*
 * Checks validate_preset from both sides. The built-in presets must pass, and a small valid
 * definition is then broken in one place at a time to pin how each fault is refused. The remaining
 * tests cover the order in which faults are reported, the lookup of a preset by kind, and two
 * helpers: one turns a macro into its stored form and one finds the numeric category of an item.
 */
#include "db/presets/preset_validation.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "db/presets/preset_definition.hpp"

namespace zq {
namespace {

TEST(PresetValidation, EveryWorkspacePasses) {
    for (PresetBuilder build : kPresetBuilders) {
        PresetDefinition definition = build();
        auto checked = validate_preset(definition);
        // error() is reached only when the expectation fails, because gtest evaluates the streamed
        // message in the failing branch.
        EXPECT_TRUE(checked.ok()) << definition.title << ": " << checked.error().chain_text();
    }
}

TEST(PresetValidation, LookupByKindFollowsTheCommandLineWords) {
    for (std::size_t index = 0; index < kPresetCount; ++index) {
        // The cast needs the PresetKind values to start at 0 and follow the order of
        // kPresetBuilders.
        const auto kind = static_cast<PresetKind>(index);
        EXPECT_EQ(preset_definition(kind), kPresetBuilders[index]()) << preset_kind_name(kind);
    }
    EXPECT_EQ(preset_definition(PresetKind::Rides).title, "Zelvor Quandrel \u2014 Bicycle Log");
}

// A small definition that passes, changed by each case into one that fails.
PresetDefinition small_definition() {
    PresetDefinition definition;
    definition.title = "Small";
    // The cases below reach into these by index. Deck at 1 is a child of Cards at 0, while Cycle
    // at 2 is numeric and Review Date at 3 is a date, so a sort key or column can name an existing
    // category of the wrong kind.
    definition.categories = {
        {"Cards", std::nullopt, "standard", "q:", false},
        {"Deck", "Cards", "standard", "", false},
        {"Cycle", std::nullopt, "numeric", "", false},
        {"Review Date", std::nullopt, "date", "", false},
    };
    // The second view uses a category sort key, a filter, numeric and date columns and a section,
    // which gives the cases something to break in each of these texts.
    definition.views = {
        {"All Items", "list", "", "updated", "", "item:48:Items", "", true},
        {"Cards", "category", "Cards", "numeric[Cycle]", "category=Deck",
         "item:40:Question,numeric[Cycle]:8:Cycle,date[Review Date]:20:Due", "Deck|category=Deck",
         true},
    };
    definition.rules = {{"Cards", "text~q:", ""}};
    // The second macro calls the first, so a passing definition also shows that one macro may use
    // another.
    definition.macros = {{"capture", "{capture}\nn{type;Q: }{enter}", ""},
                         {"reveal", "{reveal}\n{capture}", "F6"}};
    definition.items = {{std::nullopt, 3.0, "Q: one", "", "", {"Cards", "Cycle"}, 3, false}};
    return definition;
}

// One way to spoil the small definition: change edits a fresh copy in place, and name labels the
// case in failure output.
struct FaultCase {
    const char* name;
    std::function<void(PresetDefinition&)> change;
    std::string message;  // empty: only that it fails
};

TEST(PresetValidation, RefusesEachFaultWithItsMessage) {
    // If the starting definition were already invalid, the cases below could fail for a reason
    // other than their own change.
    ASSERT_TRUE(validate_preset(small_definition()).ok());
    // A parent that comes too late gives the same message as one that does not exist: Cycle at
    // index 2 is not yet known when Deck at index 1 is checked. Values are repeated as written, so
    // the sort key with a leading blank leaves two blanks in its message.
    const std::vector<FaultCase> cases = {
        {"duplicate category",
         [](auto& d) {
             d.categories.push_back({"Deck", std::nullopt, "standard", "", false});
         },
         "preset has duplicate category Deck"},
        {"duplicate category in another case",
         [](auto& d) {
             d.categories.push_back({"CARDS", std::nullopt, "standard", "", false});
         },
         "preset has duplicate category CARDS"},
        {"parent after child", [](auto& d) { d.categories[1].parent = "Cycle"; },
         "preset category parent must appear before its children"},
        {"missing parent", [](auto& d) { d.categories[1].parent = "Nowhere"; },
         "preset category parent must appear before its children"},
        {"category kind in capitals", [](auto& d) { d.categories[2].kind = "Numeric"; },
         "preset has unsupported category kind Numeric"},
        {"duplicate view in another case", [](auto& d) { d.views[1].name = "all items"; },
         "preset has duplicate view all items"},
        {"view kind", [](auto& d) { d.views[0].kind = "agenda"; },
         "preset has unsupported view kind agenda"},
        {"view kind in capitals", [](auto& d) { d.views[0].kind = "List"; },
         "preset has unsupported view kind List"},
        {"sort key word", [](auto& d) { d.views[0].sort_key = "text"; },
         "preset has unsupported view sort key text"},
        {"sort key with blanks", [](auto& d) { d.views[0].sort_key = " when"; },
         "preset has unsupported view sort key  when"},
        {"sort category missing", [](auto& d) { d.views[1].sort_key = "numeric[Hours]"; },
         "preset sort category Hours is missing"},
        {"sort category of another kind", [](auto& d) { d.views[1].sort_key = "date[Cycle]"; },
         "preset sort category Cycle is numeric, not date"},
        {"view filter", [](auto& d) { d.views[1].filter_expr = "priority<<"; }, ""},
        {"column text", [](auto& d) { d.views[0].columns = "colour:10"; },
         "unknown view column colour"},
        {"column category missing",
         [](auto& d) { d.views[1].columns = "item:40,numeric[Hours]:8"; },
         "preset view column category Hours is missing"},
        {"column category of another kind",
         [](auto& d) { d.views[1].columns = "item:40,numeric[Review Date]:8"; },
         "preset view column category Review Date is date, not numeric"},
        {"section text", [](auto& d) { d.views[1].sections = "|category=Deck"; },
         "section heading cannot be empty"},
        {"rule category", [](auto& d) { d.rules[0].category = "cards"; },
         "preset rule category cards is missing"},
        {"rule condition", [](auto& d) { d.rules[0].condition = "(text~q:"; }, ""},
        {"rule action", [](auto& d) { d.rules[0].action = "priority"; },
         "rule action priority needs a value"},
        {"macro without a declared name", [](auto& d) { d.macros[0].source = "n{enter}"; }, ""},
        {"macro name not its source", [](auto& d) { d.macros[0].name = "grab"; },
         "preset macro name does not match its source"},
        {"macro key binding", [](auto& d) { d.macros[1].key_binding = "Hyper-Q"; }, ""},
        {"duplicate macro in another case",
         [](auto& d) {
             // The source still declares capture in small letters, yet the duplicate is the
             // message expected, so a name mismatch must not be reported first.
             d.macros.push_back({"CAPTURE", "{capture}\nx", ""});
         },
         "preset has duplicate macro CAPTURE"},
        {"macro calling one that does not parse",
         [](auto& d) { d.macros[1].source = "{reveal}\n{capture"; }, ""},
        {"blank item text", [](auto& d) { d.items[0].text = " \u00a0\t"; },
         "preset item text cannot be empty"},
        {"priority 0", [](auto& d) { d.items[0].priority = 0; },
         "preset item priority is outside 1 through 5"},
        {"priority 6", [](auto& d) { d.items[0].priority = 6; },
         "preset item priority is outside 1 through 5"},
        {"item category", [](auto& d) { d.items[0].categories.push_back("Decks"); },
         "preset item category Decks is missing"},
    };
    for (const FaultCase& c : cases) {
        PresetDefinition definition = small_definition();
        c.change(definition);
        auto checked = validate_preset(definition);
        ASSERT_FALSE(checked.ok()) << c.name;
        if (!c.message.empty()) {
            EXPECT_EQ(checked.error().message(), c.message) << c.name;
        }
    }
}

TEST(PresetValidation, FirstFaultInListOrderWins) {
    PresetDefinition definition = small_definition();
    definition.items[0].priority = 9;
    definition.categories[0].kind = "plain";
    // Both changes are faults, and the item was changed first; the category message shows that
    // categories are checked before items whatever the order of the edits.
    EXPECT_EQ(validate_preset(definition).error().message(),
              "preset has unsupported category kind plain");
}

TEST(PresetValidation, MacroIsCheckedIntoItsStoredForm) {
    auto stored = check_preset_macro({"Reveal", "{reveal}\n{F5}", "F6"});
    ASSERT_TRUE(stored.ok()) << stored.error().chain_text();
    EXPECT_EQ(*stored, (StoredMacro{0, "Reveal", "{reveal}\n{F5}", "F6"}));
}

TEST(PresetValidation, NumericCategoryOfAnItemIsItsFirstNumericName) {
    const std::vector<PresetCategory> categories = {
        {"Cards", std::nullopt, "standard", "", false},
        {"Cycle", std::nullopt, "numeric", "", false},
        {"Hours", std::nullopt, "numeric", "", false},
    };
    // The order of the item's names decides, not the order of the categories: Hours comes before
    // Cycle in the item although Cycle is declared first.
    EXPECT_EQ(preset_item_numeric_category(categories, {"Cards", "Hours", "Cycle"}), "Hours");
    // The match is in exact case, so cycle does not find Cycle.
    EXPECT_EQ(preset_item_numeric_category(categories, {"Cards", "cycle"}), std::nullopt);
    EXPECT_EQ(preset_item_numeric_category(categories, {}), std::nullopt);
}

}  // namespace
}  // namespace zq
