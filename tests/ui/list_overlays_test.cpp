// The list overlays: sizes, titles, row texts, scrolling from the top and the
// popup rows recorded for the mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "support/app_fixture.hpp"
#include "ui/list_overlays.hpp"
#include "ui/overlay_screen.hpp"

namespace zq {
namespace {

using testing_support::AppFixture;
using testing_support::boxed;
using testing_support::cell_style;
using testing_support::fit;
using testing_support::OverlayScreen;
using tui::NamedColor;
using tui::Rect;

bool shows_row(const OverlayScreen& screen, const std::string& text, std::size_t inner_width) {
    // Both borders are part of the search, so the text has to fill a whole inner row: "[ ] Work  "
    // does not match a row in which anything but blanks follows. The popup may start at any column
    // of the line.
    const std::string wanted = "│" + fit(text, inner_width) + "│";
    for (const auto& line : screen.lines()) {
        if (line.find(wanted) != std::string::npos) return true;
    }
    return false;
}

std::vector<Rect> row_areas(std::size_t skipped, Rect inner, std::size_t visible) {
    // Builds the expected mouse rows, where the index is the entry's place in the full list and
    // entries scrolled past hold an empty Rect. With 2 skipped and an inner area starting at y 4,
    // entries 0 and 1 are empty, entry 2 lies at y 4 and entry 17 at y 19.
    std::vector<Rect> areas(skipped, Rect{});
    for (std::size_t k = 0; k < visible; ++k) {
        // Each row is 1 high and inner.height is not read, so callers may pass any height. The
        // cast is needed because braces do not allow narrowing the sum to 16 bits.
        areas.push_back(Rect{inner.x, static_cast<std::uint16_t>(inner.y + k), inner.width, 1});
    }
    return areas;
}

// A category Calls under Work with match phrases and a rule, assigned to the
// current item through its match phrase; People assigned and then excluded.
struct CategoryFixture {
    AppFixture fixture;
    // Points at what fixture.start() returned, so it is usable only as long as this object lives.
    App* app = nullptr;

    // The document is filled before start(), so the started app lists these categories and the
    // item without a reload. Within the document the order counts too: Urgent exists before the
    // rule that names it, and the match phrases are saved before the item they have to match.
    CategoryFixture(bool show_rule_info) {
        Document& document = fixture.document();
        auto work =
            document.save_category(std::nullopt, "Work", std::nullopt, "standard", "", false);
        EXPECT_TRUE(work.ok());
        auto urgent =
            document.save_category(std::nullopt, "Urgent", std::nullopt, "standard", "", false);
        EXPECT_TRUE(urgent.ok());
        // Calls and People are not created here: a fresh document already has them. Saving Calls
        // with its own id changes the existing category and moves it under Work.
        auto calls = document.resolve_category(0, "Calls");
        EXPECT_TRUE(calls.ok() && calls->has_value());
        EXPECT_TRUE(
            document.save_category(**calls, "Calls", *work, "standard", "phone,call", false).ok());
        EXPECT_TRUE(document.save_category_rules(**calls, "priority<=2", "assign:Urgent").ok());
        const std::int64_t item = fixture.add_item("Phone the bank");
        auto people = document.resolve_category(0, "People");
        // The second toggle leads on from assigned to excluded, not back to unassigned; the [-]
        // mark in the tests depends on it.
        EXPECT_TRUE(document.toggle_assignment(item, **people).ok());
        EXPECT_TRUE(document.toggle_assignment(item, **people).ok());
        app = &fixture.start();
        app->preferences.show_rule_info = show_rule_info;
    }
};

TEST(CategoryList, PickerRowsShowMarksParentMatchesAndRule) {
    CategoryFixture with_rules(true);
    App& app = *with_rules.app;
    app.mode = Mode::AssignCategories{};
    OverlayScreen screen(100, 40);
    screen.draw(app);

    // The popup is 78 wide and centred, so x is (100 - 78) / 2 = 11, and it is 4 rows higher than
    // the list. Ten categories, for example, would give height 14 and y 13.
    const std::size_t count = app.categories.size();
    const Rect area{11, static_cast<std::uint16_t>((40 - (count + 4)) / 2), 78,
                    static_cast<std::uint16_t>(count + 4)};
    EXPECT_TRUE(screen.untouched_outside(area));
    EXPECT_TRUE(screen.region({area.x, area.y, 78, 1})
                    .front()
                    .starts_with("┌ Assign Categories  (Space toggles · Enter closes) ─"));
    // The inner width is 76, the popup's 78 less its two borders. [×] marks an assigned category,
    // [-] an excluded one and [ ] one that is neither.
    EXPECT_TRUE(shows_row(
        screen, "[×]   └ Calls (Work)  matches: phone,call rule: priority<=2 → assign:Urgent", 76));
    EXPECT_TRUE(shows_row(screen, "[ ] Work  ", 76));
    EXPECT_TRUE(shows_row(screen, "[-] People  ", 76));
    EXPECT_TRUE(
        shows_row(screen, "[ ] Tasks  matches: todo,to-do,task,call,meet,review,send,buy", 76));
    // The first row is selected.
    const ThemePalette classic = theme_palette("classic");
    // Column 11 is the border and column 12 the first cell inside; the first list row lies one
    // below the top border.
    EXPECT_EQ(screen.cell(12, area.y + 1).style,
              cell_style(classic.selection_fg, classic.selection_bg, true));
    EXPECT_EQ(screen.cell(12, area.y + 2).style, cell_style(NamedColor::White, classic.bar_bg));
    EXPECT_EQ(screen.cell(11, area.y + 2).style, cell_style(classic.bar_fg, classic.bar_bg));
    // This overlay draws rows but records none for the mouse.
    EXPECT_TRUE(app.hit_areas.popup_rows.empty());
}

TEST(CategoryList, ManagerRowsUseBulletsAndRuleInfoCanBeOff) {
    // The rule is still saved in the document, so its absence from the screen comes from the
    // preference alone. Calls is still assigned too, yet the manager shows a bullet in place of
    // the mark.
    CategoryFixture without_rules(false);
    App& app = *without_rules.app;
    app.mode = Mode::CategoryManager{};
    OverlayScreen screen(100, 40);
    screen.draw(app);
    EXPECT_TRUE(shows_row(screen, " •    └ Calls (Work)  matches: phone,call", 76));
    EXPECT_TRUE(shows_row(screen, " •  People  ", 76));
    std::string all;
    for (const auto& line : screen.lines()) all += line;
    EXPECT_NE(all.find("┌ Category Manager  (n add · e edit · Delete discard) ─"),
              std::string::npos);
    EXPECT_EQ(all.find("rule:"), std::string::npos);
    EXPECT_EQ(all.find("[×]"), std::string::npos);
}

TEST(CategoryList, ParentOutsideTheListShowsNoParentPart) {
    AppFixture fixture;
    App& app = fixture.start();
    Category orphan;
    orphan.id = 900;
    // No category 901 is in the list. Having a parent id is enough for the indent and the branch
    // sign, while the name in parentheses needs the parent itself and is left out.
    orphan.parent_id = 901;
    orphan.name = "Orphan";
    app.categories = {orphan};
    const auto names = ui::category_names_by_id(app.categories);
    ui::CategoryRowContext context;
    // The context keeps a pointer to names, which therefore has to outlive the call below.
    context.names_by_id = &names;
    EXPECT_EQ(ui::category_list_rows(app, context, 0, 10),
              (std::vector<std::string>{" •    └ Orphan  "}));
}

TEST(ViewManager, RowsArePaddedAndThePopupIs66Wide) {
    View inbox;
    inbox.name = "Inbox";
    inbox.kind = ViewKind::List;
    inbox.sort_key = "manual";
    View longer;
    longer.name = "A name of twenty chars";
    longer.kind = ViewKind::Datebook;
    longer.sort_key = "when";
    // The name is padded to 18 columns and the kind to 9, each followed by a blank: "Inbox" gets
    // 13 blanks and "list" gets 5. The second name has 22 characters, more than its column, and is
    // shown uncut, pushing the rest to the right.
    EXPECT_EQ(ui::view_manager_rows({inbox, longer}, 0, 5),
              (std::vector<std::string>{
                  "Inbox" + std::string(13, ' ') + " list" + std::string(5, ' ') + " sort: manual",
                  "A name of twenty chars datebook  sort: when"}));
    // Starting at row 1 leaves a single view, so asking for 5 rows returns just one.
    EXPECT_EQ(ui::view_manager_rows({inbox, longer}, 1, 5).size(), 1u);

    AppFixture fixture;
    App& app = fixture.start();
    app.mode = Mode::ViewManager{};
    app.view_selection = 1;
    OverlayScreen screen(80, 24);
    screen.draw(app);
    const std::size_t views = app.views.size();
    const Rect area{7, static_cast<std::uint16_t>((24 - (views + 4)) / 2), 66,
                    static_cast<std::uint16_t>(views + 4)};
    std::vector<std::string> rows = ui::view_manager_rows(app.views, 0, views);
    EXPECT_EQ(screen.region(area),
              boxed(66, views + 4,
                    " View Manager  (n add · e edit · Ctrl-↑↓ move · Delete discard) ", rows));
    const ThemePalette classic = theme_palette("classic");
    // Selection 1 is the second view: one row for the border and one for the first view put it at
    // area.y + 2.
    EXPECT_EQ(screen.cell(8, area.y + 2).style,
              cell_style(classic.selection_fg, classic.selection_bg, true));
}

TEST(MacroManager, ThirtyMacrosOn24RowsScrollToTheSelectedOneAndRecordPlaceholders) {
    AppFixture fixture;
    for (int k = 1; k <= 30; ++k) {
        const std::string name = "Macro" + std::to_string(k);
        // Only the 25th macro gets a key, so the rows below cover both a filled and an empty key
        // column.
        ASSERT_TRUE(fixture.document()
                        .save_macro(std::nullopt, name, "{MACRO;" + name + "}", k == 25 ? "F5" : "")
                        .ok());
    }
    App& app = fixture.start();
    app.mode = Mode::MacroManager{};
    // Selections count from 0, so 24 is Macro25. With 20 rows inside, the first one shown is 24 -
    // 20 + 1 = 5, which is Macro6.
    app.macro_selection = 24;
    OverlayScreen screen(80, 24);
    screen.draw(app);

    // 22 rows high (24 less 2), 20 rows inside: macros 6 to 25.
    const Rect area{2, 1, 76, 22};
    std::vector<std::string> rows = ui::macro_manager_rows(app.macros, 5, 20);
    ASSERT_EQ(rows.size(), 20u);
    // The name takes 35 columns and a blank separates it from the key; that blank stays when there
    // is no key.
    EXPECT_EQ(rows.front(), fit("Macro6", 35) + " ");
    EXPECT_EQ(rows.back(), fit("Macro25", 35) + " F5");
    EXPECT_EQ(screen.region(area),
              boxed(76, 22, " Macro Manager ", rows,
                    " Ins add  F2 edit  Enter run  F7/r record  a append  F6/b key  Del "));
    // Entries 0 to 4 are empty placeholders, so the selected macro keeps index 24 and lies at y 2
    // + 19 = 21, the row whose style is checked next.
    EXPECT_EQ(app.hit_areas.popup_rows, row_areas(5, Rect{3, 2, 74, 20}, 20));
    const ThemePalette classic = theme_palette("classic");
    EXPECT_EQ(screen.cell(3, 21).style,
              cell_style(classic.selection_fg, classic.selection_bg, true));
    EXPECT_EQ(screen.cell(3, 20).style, cell_style(NamedColor::White, classic.bar_bg));

    // Moving up again lays the list out from the top.
    app.macro_selection = 3;
    screen.draw(app);
    // Keeping the old offset would have put Macro4 on top at best. Index 3 fits into the first 20
    // rows, so the list starts at Macro1 again and no placeholders are left.
    EXPECT_EQ(screen.region({3, 2, 74, 1}).front(), fit("Macro1", 74));
    EXPECT_EQ(app.hit_areas.popup_rows, row_areas(0, Rect{3, 2, 74, 20}, 20));
}

TEST(MacroManager, EmptyListShowsOneUnselectedRowAndRecordsNothing) {
    AppFixture fixture;
    App& app = fixture.start();
    app.mode = Mode::MacroManager{};
    OverlayScreen screen(80, 24);
    screen.draw(app);
    // Even an empty list gets a popup 10 rows high, at y (24 - 10) / 2 = 7.
    const Rect area{2, 7, 76, 10};
    EXPECT_EQ(screen.region(area),
              boxed(76, 10, " Macro Manager ", {"(no macros — press Insert to create one)"},
                    " Ins add  F2 edit  Enter run  F7/r record  a append  F6/b key  Del "));
    const ThemePalette classic = theme_palette("classic");
    // The message stands where the first macro would, but it has the plain row style and no
    // recorded area, so it does not pass for an entry.
    EXPECT_EQ(screen.cell(3, 8).style, cell_style(NamedColor::White, classic.bar_bg));
    EXPECT_TRUE(app.hit_areas.popup_rows.empty());
}

Mode choose(std::size_t count, std::size_t selected) {
    std::vector<FormChoice> choices;
    for (std::size_t k = 0; k < count; ++k) {
        // The label and the value differ, so comparing the screen with "Choice k" shows that the
        // label is what gets drawn.
        choices.push_back({"Choice " + std::to_string(k), "value" + std::to_string(k)});
    }
    return Mode::Choose{SettingsForm{SettingsFormKind::Preferences, std::nullopt,
                                     std::vector<std::string>(11, "x"), 0},
                        std::move(choices), selected};
}

TEST(ChoiceList, YesNoListIs58By5AndRecordsTwoRows) {
    AppFixture fixture;
    App& app = fixture.start();
    app.mode = Mode::Choose{SettingsForm{SettingsFormKind::Preferences, std::nullopt,
                                         std::vector<std::string>(11, "yes"), 1},
                            {{"yes", "yes"}, {"no", "no"}},
                            1};
    OverlayScreen screen(80, 24);
    screen.draw(app);
    // Centred with the remainder dropped: x is (80 - 58) / 2 = 11 and y is (24 - 5) / 2 = 9.
    const Rect area{11, 9, 58, 5};
    EXPECT_EQ(screen.region(area),
              boxed(58, 5, " Choose  (↑↓ · Enter/Space · Esc) ", {"yes", "no"}));
    // Drawn alone: the form below it is not.
    EXPECT_TRUE(screen.untouched_outside(area));
    // There are three rows inside but two choices, and the blank third row is not recorded.
    EXPECT_EQ(app.hit_areas.popup_rows, row_areas(0, Rect{12, 10, 56, 3}, 2));
}

TEST(ChoiceList, ScrolledListRecordsPlaceholdersForRowsScrolledPast) {
    AppFixture fixture;
    App& app = fixture.start();
    // Choice 17 has to be the last of 16 visible rows, so the list starts at 17 - 16 + 1 = 2.
    app.mode = choose(20, 17);
    OverlayScreen screen(80, 24);
    screen.draw(app);
    // 18 rows high: 16 inside, choices 2 to 17.
    const Rect area{11, 3, 58, 18};
    std::vector<std::string> rows;
    for (int k = 2; k <= 17; ++k) rows.push_back("Choice " + std::to_string(k));
    EXPECT_EQ(screen.region(area), boxed(58, 18, " Choose  (↑↓ · Enter/Space · Esc) ", rows));
    EXPECT_EQ(app.hit_areas.popup_rows, row_areas(2, Rect{12, 4, 56, 16}, 16));
    const ThemePalette classic = theme_palette("classic");
    // The last inner row: the popup starts at y 3, its rows at y 4, and the 16th of them is at y
    // 19.
    EXPECT_EQ(screen.cell(12, 19).style,
              cell_style(classic.selection_fg, classic.selection_bg, true));
}

TEST(Prerequisites, RowsShowWhichCandidatesTheItemWaitsFor) {
    AppFixture fixture;
    const std::int64_t item = fixture.add_item("Ship the parcel");
    const std::int64_t box = fixture.add_item("Buy a box");
    const std::int64_t label = fixture.add_item("Print\nthe label");
    // The candidates and their texts come from the mode below, but the [×] comes from this stored
    // dependency. Only the label is a prerequisite, so only its row is marked.
    ASSERT_TRUE(fixture.document().toggle_prerequisite(item, label).ok());
    App& app = fixture.start();
    app.mode = Mode::Prerequisites{item, {{box, "Buy a box"}, {label, "Print\nthe label"}}, 1};
    OverlayScreen screen(80, 24);
    screen.draw(app);
    // At most 4 candidates: 8 rows high; the line feed shows as a blank.
    const Rect area{2, 8, 76, 8};
    EXPECT_EQ(screen.region(area), boxed(76, 8, " Prerequisites  (Space toggles · Enter closes) ",
                                         {"[ ] Buy a box", "[×] Print the label"}));
    EXPECT_TRUE(app.hit_areas.popup_rows.empty());
    const ThemePalette classic = theme_palette("classic");
    EXPECT_EQ(screen.cell(3, 10).style,
              cell_style(classic.selection_fg, classic.selection_bg, true));
}

// Writes rows the document's own code never would (text where an id or a
// blob where a text belongs), so that one query of the overlay fails.
void plant(App& app, const std::string& sql) {
    // The planted ids match no row, so SQLite would refuse them while foreign keys are enforced.
    // Enforcement is switched back on in the same call, and the overlay is then drawn under the
    // usual settings.
    auto done = app.document.connection().execute("PRAGMA foreign_keys = OFF; " + sql +
                                                  "; PRAGMA foreign_keys = ON");
    // A failure returns from plant alone and the caller goes on; each case therefore also asserts
    // that its query really fails.
    ASSERT_TRUE(done.ok()) << sql << ": " << done.error().chain_text();
}

TEST(ListOverlays, AFailingQueryShowsItsListAsIfTheResultWereEmpty) {
    struct Case {
        const char* name;
        // Arranges the overlay and breaks its query; gets the current item's id.
        std::function<void(App&, std::int64_t)> arrange;
        std::vector<std::string> rows;  // shown, as whole inner rows
        // The popup's width less its two borders, which differs between the overlays.
        std::size_t inner_width;
        std::vector<std::string> absent;  // shown nowhere
    };
    const Case cases[] = {
        {"prerequisites",
         [](App& app, std::int64_t item) {
             auto box = app.document.add_item("Buy a box", testing::local_at(2026, 12, 26, 10, 0));
             auto label =
                 app.document.add_item("Print the label", testing::local_at(2026, 12, 26, 10, 0));
             ASSERT_TRUE(box.ok() && label.ok());
             // This is a valid prerequisite and would show [×]. One unreadable row makes the whole
             // query fail, so the mark is lost for the valid one too.
             ASSERT_TRUE(app.document.toggle_prerequisite(item, *label).ok());
             plant(app, "INSERT INTO dependencies(item_id, prerequisite_id) VALUES(" +
                            std::to_string(item) + ", 'junk')");
             ASSERT_FALSE(app.document.prerequisite_ids(item).ok());
             app.mode =
                 Mode::Prerequisites{item, {{*box, "Buy a box"}, {*label, "Print the label"}}, 0};
         },
         {"[ ] Buy a box", "[ ] Print the label"},
         74,
         {"[×]"}},
        {"assignments",
         [](App& app, std::int64_t item) {
             plant(app, "INSERT INTO item_categories(item_id, category_id, assignment) VALUES(" +
                            std::to_string(item) + ", 'junk', 'explicit')");
             // Only the query for assigned categories breaks. Calls loses its [×], while People
             // keeps [-] because the exclusions are read by a query of their own.
             ASSERT_FALSE(app.document.assigned_category_ids(item).ok());
             ASSERT_TRUE(app.document.excluded_category_ids(item).ok());
             app.mode = Mode::AssignCategories{};
         },
         {"[ ]   └ Calls (Work)  matches: phone,call rule: priority<=2 → assign:Urgent",
          "[-] People  "},
         76,
         {"[×]"}},
        {"exclusions",
         [](App& app, std::int64_t item) {
             plant(app, "INSERT INTO item_categories(item_id, category_id, assignment) VALUES(" +
                            std::to_string(item) + ", 'junk', 'excluded')");
             // The reverse of the case before: the planted row counts as excluded, so Calls keeps
             // [×] and People falls back to [ ].
             ASSERT_TRUE(app.document.assigned_category_ids(item).ok());
             ASSERT_FALSE(app.document.excluded_category_ids(item).ok());
             app.mode = Mode::AssignCategories{};
         },
         {"[×]   └ Calls (Work)  matches: phone,call rule: priority<=2 → assign:Urgent",
          "[ ] People  "},
         76,
         {"[-]"}},
        {"rules",
         [](App& app, std::int64_t) {
             // A blob stands where the condition's text belongs. The readable rule priority<=2 of
             // the same category disappears with it, but the match phrases and the marks stay.
             plant(app,
                   "INSERT INTO category_rules(category_id, condition_expr, action_kind) "
                   "SELECT id, X'41', 'none' FROM categories WHERE name = 'Calls'");
             const Category* calls = find_category_by_name(app.categories, "Calls");
             ASSERT_NE(calls, nullptr);
             ASSERT_FALSE(app.document.list_category_rules(calls->id).ok());
             app.mode = Mode::AssignCategories{};
         },
         {"[×]   └ Calls (Work)  matches: phone,call", "[-] People  "},
         76,
         {"priority<=2"}},
        {"rule conflicts",
         [](App& app, std::int64_t item) {
             // This first conflict is readable and would be listed on its own; the second one,
             // with a blob as its message, makes the query fail and hides both.
             plant(app, "INSERT INTO rule_conflicts(item_id, message, updated_at) VALUES(" +
                            std::to_string(item) +
                            ", 'did not settle', '2026-12-26T10:00:00+00:00')");
             const std::int64_t other =
                 *app.document.add_item("Another", testing::local_at(2026, 12, 26, 10, 0));
             plant(app, "INSERT INTO rule_conflicts(item_id, message, updated_at) VALUES(" +
                            std::to_string(other) + ", X'41', '2026-12-26T09:00:00+00:00')");
             ASSERT_FALSE(app.document.list_rule_conflicts().ok());
             app.mode = Mode::RuleConflicts{};
         },
         {"No rule conflicts."},
         88,
         {"did not settle"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a document of its own, since the rows planted by one would break the
        // queries of the next.
        CategoryFixture categories(true);
        App& app = *categories.app;
        ASSERT_FALSE(app.items.empty());
        c.arrange(app, app.items.front().id);
        OverlayScreen screen(100, 40);
        screen.draw(app);
        std::string all;
        // The line feed keeps a text that must be absent from matching across the end of one line
        // and the start of the next.
        for (const auto& line : screen.lines()) all += line + "\n";
        for (const std::string& row : c.rows)
            EXPECT_TRUE(shows_row(screen, row, c.inner_width)) << row << "\n" << all;
        for (const std::string& text : c.absent)
            EXPECT_EQ(all.find(text), std::string::npos) << text << "\n" << all;
    }
}

TEST(MacroMenu, HeightFollowsTheChoicesAndRowsAreRecorded) {
    struct Case {
        std::size_t choices;
        std::uint16_t height;
    };
    // The height is the number of choices plus 5, but at least 8 and at most 22: 2 choices give 7
    // and are raised to 8, 4 give 9, 10 give 15, and 30 would give 35 and are cut to 22.
    for (const Case c : {Case{2, 8}, Case{3, 8}, Case{4, 9}, Case{10, 15}, Case{30, 22}}) {
        AppFixture fixture;
        App& app = fixture.start();
        std::vector<MenuChoice> choices;
        for (std::size_t k = 0; k < c.choices; ++k) {
            choices.push_back({"Option " + std::to_string(k), "target"});
        }
        app.mode = Mode::MacroMenu{"Pick", "Which one?", choices, 0};
        OverlayScreen screen(80, 40);
        screen.draw(app);
        const Rect area{8, static_cast<std::uint16_t>((40 - c.height) / 2), 64, c.height};
        std::vector<std::string> rows;
        // Two rows go to the borders, so of 30 choices in a popup 22 high only the first 20 are
        // drawn and recorded. Choice 0 is selected, so nothing is scrolled past.
        for (std::size_t k = 0; k < std::min<std::size_t>(c.choices, c.height - 2u); ++k) {
            rows.push_back("Option " + std::to_string(k));
        }
        EXPECT_EQ(screen.region(area),
                  boxed(64, c.height, " Pick ", rows, " Which one? · Enter chooses · Esc cancels "))
            << c.choices;
        EXPECT_EQ(app.hit_areas.popup_rows,
                  row_areas(0, Rect{9, static_cast<std::uint16_t>(area.y + 1), 62, 1}, rows.size()))
            << c.choices;
    }
}

TEST(Utilities, ShowsTheFiveScopesWithAPlainHighlight) {
    AppFixture fixture;
    App& app = fixture.start();
    app.mode = Mode::Utilities{2};
    OverlayScreen screen(80, 24);
    screen.draw(app);
    const Rect area{9, 7, 62, 9};
    EXPECT_EQ(screen.region(area), boxed(62, 9, " Utilities Execute ",
                                         {"Current item", "Marked items", "Current section",
                                          "Current view", "Whole document"},
                                         " Enter applies conditions/actions · Esc cancels "));
    const ThemePalette classic = theme_palette("classic");
    // Scope 2 is the third row, at y 7 + 1 + 2 = 10. The expected style lacks the third argument
    // that the other lists' selected rows are compared with.
    EXPECT_EQ(screen.cell(10, 10).style, cell_style(classic.selection_fg, classic.selection_bg));
    EXPECT_TRUE(app.hit_areas.popup_rows.empty());
}

TEST(ListOverlays, SelectionOutsideTheListShowsNoHighlight) {
    AppFixture fixture;
    App& app = fixture.start();
    app.mode = Mode::ViewManager{};
    // No document here has that many views. The index is not pulled back to the last row: each
    // view's row is checked for the plain style.
    app.view_selection = 99;
    OverlayScreen screen(80, 24);
    screen.draw(app);
    const ThemePalette classic = theme_palette("classic");
    const std::uint16_t top = static_cast<std::uint16_t>((24 - (app.views.size() + 4)) / 2);
    for (std::uint16_t k = 0; k < app.views.size(); ++k) {
        EXPECT_EQ(screen.cell(8, top + 1 + k).style, cell_style(NamedColor::White, classic.bar_bg))
            << k;
    }
}

TEST(ListOverlays, OverlaysRecordRowsOnlyForTheirOwnFrame) {
    AppFixture fixture;
    App& app = fixture.start();
    app.mode = choose(3, 0);
    OverlayScreen screen(80, 24);
    screen.draw(app);
    // A filled list comes first, so that the empty one after the next draw proves the old rows
    // were dropped and not just never recorded.
    EXPECT_EQ(app.hit_areas.popup_rows.size(), 3u);
    app.mode = Mode::Help{};
    screen.draw(app);
    EXPECT_TRUE(app.hit_areas.popup_rows.empty());
    // Fills the list once more, so the plain view, which has no popup at all, is also tested
    // against leftover rows.
    app.mode = choose(3, 0);
    screen.draw(app);
    app.mode = Mode::View{};
    screen.draw(app);
    EXPECT_TRUE(app.hit_areas.popup_rows.empty());
}

}  // namespace
}  // namespace zq
