// The four settings forms: display labels, choice markers, the hint and status
// lines, and the live preview with its cache.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/app_fixture.hpp"
#include "ui/overlay_screen.hpp"
#include "ui/overlays.hpp"

namespace zq {
namespace {

using testing_support::AppFixture;
using testing_support::boxed;
using testing_support::cell_style;
using testing_support::OverlayScreen;

// Builds the expected text of one form row: marker, blank, label padded to 48 columns, blank,
// value. A value therefore starts 51 columns into the row. A label over 48 code points keeps its
// full length and pushes its value right: the "Columns (…)" label has 50, so its value starts at
// 53. Code points are counted, not bytes, because "…" takes three bytes but one column.
std::string row(const std::string& marker, const std::string& label, const std::string& text) {
    return marker + " " +
           testing_support::fit(label,
                                std::max<std::size_t>(48, testing_support::code_points(label))) +
           " " + text;
}

// The last inner line of the popup, the same for all four form kinds.
const std::string kFooter = "Space opens choices · Tab fields · Enter save · Esc back";

// Draws each form kind with nothing edited and checks its frame from the top down: title, label
// rows, then the four closing lines. Values are left out here; the tests below check some of them.
TEST(SettingsFormOverlay, EachKindShowsItsTitleDisplayLabelsHintAndStatus) {
    struct Case {
        SettingsFormKind kind;
        std::string title;
        // In display order, and also the source of the expected popup height, so a form that gains
        // or loses a field needs its label changed here.
        std::vector<std::string> labels;
        std::vector<std::size_t> choice_rows;  // rows marked "▾"
        std::string hint;
        std::string status;  // empty: "File: " and the preferences path
    };
    // The row numbers in choice_rows count from 0 within labels. Category and View have none, so a
    // "▾" on any of their rows fails the test.
    const Case cases[] = {
        {SettingsFormKind::Category,
         "Category Definition",
         {"Name", "Parent category", "Kind", "Match phrases (comma separated)",
          "Mutually exclusive (yes/no)", "Rule condition", "Rule action"},
         {},
         "Condition files live; action fires on entry (numeric:Hours=7.5)",
         "Preview: 0 existing item(s) match"},
        {SettingsFormKind::View,
         "Live View Definition",
         {"Name", "Kind", "Filter value", "Boolean filter", "Sort key", "Show done (yes/no)",
          "Columns (numeric[Hours]:width:heading:aggregate:…)", "Sections (heading|filter; …)"},
         {},
         "Filters: category=Work and (open or priority<=2)",
         "Preview: 0 existing item(s) match"},
        {SettingsFormKind::Preferences,
         "Preferences  (~/.config/zelvor-quandrel/preferences.toml)",
         {"Theme", "Show command bar (yes/no)", "Show rule info (yes/no)",
          "Show return markers (yes/no)", "Item marker (one character)", "Autosave minutes (0-60)",
          "Confirm destructive actions", "Date format (iso/us/european/long)",
          "24-hour clock (yes/no)", "Decimal separator", "Thousands separator"},
         {0, 1, 2, 3, 6, 7, 8},
         "Application-wide settings are stored as TOML in your home directory.",
         ""},
        {SettingsFormKind::DocumentSettings,
         "Document Settings  (stored inside this .qdrl)",
         {"Description", "Backup on open (yes/no)",
          "Trash (on-demand/on-close/end-of-day/immediate)", "Completed items (keep/trash)",
          "Automatic filing (yes/no)", "Numeric date order (ymd/mdy/dmy)",
          "Week starts (monday/sunday)", "Default time (HH:MM)", "Morning time (HH:MM)",
          "Afternoon time (HH:MM)", "Evening time (HH:MM)", "Note tab width (1-16)",
          "Report headers and footers (yes/no)"},
         {1, 2, 3, 4, 5, 6, 12},
         "These settings travel with the SQLite document.",
         "Document preferences are saved transactionally"},
    };
    for (const Case& c : cases) {
        // Adds the form's title to every failure in this pass, since the checks below are the same
        // for all kinds.
        SCOPED_TRACE(c.title);
        // A new fixture for each case keeps the mode and cached preview of one form out of the
        // next.
        AppFixture fixture;
        App& app = fixture.start();
        switch (c.kind) {
            case SettingsFormKind::Category:
                app.open_category_form(nullptr);
                break;
            case SettingsFormKind::View:
                app.open_view_form(nullptr);
                break;
            case SettingsFormKind::Preferences:
                app.open_preferences_form();
                break;
            case SettingsFormKind::DocumentSettings:
                app.open_document_settings_form();
                break;
        }
        // Stops here if the switch opened another kind, because comparing that form's rows would
        // only give misleading failures.
        ASSERT_EQ(app.mode.get_if<Mode::SettingsForm>()->form.kind, c.kind);
        OverlayScreen screen(120, 30);
        screen.draw(app);

        // Six rows come on top of the labels: two borders, a blank, the hint, the status and the
        // footer. Category has 7 labels, so it is 13 rows high.
        const auto height = static_cast<std::uint16_t>(c.labels.size() + 6);
        // The popup is centred with the odd row left below: (120 - 110) / 2 gives column 5, and
        // (30 - 13) / 2 gives row 8 for Category.
        const tui::Rect area{5, static_cast<std::uint16_t>((30 - height) / 2), 110, height};
        const std::vector<std::string> shown = screen.region(area);
        // Only the start is compared, as the border line fills the rest of the row.
        EXPECT_TRUE(shown.front().starts_with("┌ " + c.title + " ─")) << shown.front();
        for (std::size_t k = 0; k < c.labels.size(); ++k) {
            const bool choices =
                std::find(c.choice_rows.begin(), c.choice_rows.end(), k) != c.choice_rows.end();
            // With an empty value the expected text ends in the blank after the padded label, so
            // the check covers marker, label and padding and accepts whatever value follows.
            const std::string start = "│" + row(choices ? "▾" : " ", c.labels[k], "");
            EXPECT_TRUE(shown[k + 1].starts_with(start)) << shown[k + 1];
        }
        // Leaves out the bottom border and takes the four rows above it. Each is 108 columns wide
        // inside the side borders.
        const std::vector<std::string> tail(shown.end() - 5, shown.end() - 1);
        // The preferences path is known only at run time, so that status line is put together from
        // the app instead of standing in the table.
        const std::string status =
            c.status.empty() ? "File: " + app.preferences_path.string() : c.status;
        EXPECT_EQ(tail, (std::vector<std::string>{"│" + testing_support::fit("", 108) + "│",
                                                  "│" + testing_support::fit(c.hint, 108) + "│",
                                                  "│" + testing_support::fit(status, 108) + "│",
                                                  "│" + testing_support::fit(kFooter, 108) + "│"}));
    }
}

// Compares a whole popup cell for cell. Only "Call the bank" contains one of the match phrases,
// yet the preview counts 2: the count follows the rule condition, field 5, which is empty here,
// and not the phrases.
TEST(SettingsFormOverlay, CategoryFormShowsDisplayLabelsAndThePreviewCount) {
    AppFixture fixture;
    fixture.add_item("Call the bank");
    fixture.add_item("Buy milk");
    App& app = fixture.start();
    app.open_category_form(nullptr);
    // A reference into app.mode, so the edits reach the form that is drawn. It dangles once
    // app.mode is given another value.
    auto& form = app.mode.get_if<Mode::SettingsForm>()->form;
    form.fields[0] = "Calls";
    form.fields[3] = "phone,call";
    form.selected = 3;
    OverlayScreen screen(120, 30);
    screen.draw(app);

    const tui::Rect area{5, 8, 110, 13};
    EXPECT_EQ(screen.region(area),
              boxed(110, 13, " Category Definition ",
                    {row(" ", "Name", "Calls"), row(" ", "Parent category", ""),
                     row(" ", "Kind", "standard"),
                     row(" ", "Match phrases (comma separated)", "phone,call"),
                     row(" ", "Mutually exclusive (yes/no)", "no"), row(" ", "Rule condition", ""),
                     row(" ", "Rule action", ""), "",
                     "Condition files live; action fires on entry (numeric:Hours=7.5)",
                     "Preview: 2 existing item(s) match", kFooter}));
    EXPECT_TRUE(screen.untouched_outside(area));

    const ThemePalette classic = theme_palette("classic");
    // Column 6 is the first inside the border. Row 9 holds field 0, which is not selected.
    EXPECT_EQ(screen.cell(6, 9).style, cell_style(classic.bar_fg, classic.bar_bg));
    // Field 3 is on row 9 + 3 = 12 and is the selected one, so it takes the selection colours.
    EXPECT_EQ(screen.cell(6, 12).style,
              cell_style(classic.selection_fg, classic.selection_bg, true));
    // Row 18 is the preview line: seven fields on rows 9 to 15, a blank on 16, the hint on 17.
    EXPECT_EQ(screen.cell(6, 18).style, cell_style(tui::NamedColor::White, classic.bar_bg));
}

TEST(SettingsFormOverlay, ViewFormPreviewShowsTheFilterErrorMessageOnly) {
    AppFixture fixture;
    fixture.add_item("One");
    fixture.add_item("Two");
    fixture.add_item("Three");
    App& app = fixture.start();
    app.open_view_form(nullptr);
    auto& form = app.mode.get_if<Mode::SettingsForm>()->form;
    // Field 3 is the boolean filter. The comparison has no right-hand side, so it cannot be
    // parsed.
    form.fields[3] = "priority<=";
    OverlayScreen screen(120, 30);
    screen.draw(app);

    // The inside of a 14-row popup: rows 0 to 7 are the fields, 8 is blank, then come hint,
    // preview and footer.
    const std::vector<std::string> rows = screen.region({6, 9, 108, 12});
    EXPECT_EQ(rows[0], testing_support::fit(row(" ", "Name", ""), 108));
    // The default column list is longer than the 55 columns left after this wide label, so the
    // outer fit shortens it to the popup's inner width.
    EXPECT_EQ(rows[6], testing_support::fit(
                           row(" ", "Columns (numeric[Hours]:width:heading:aggregate:…)",
                               "item:48:Items:none,categories:27:Categories:none,when:20:When:none,"
                               "priority:5:P:none"),
                           108));
    EXPECT_EQ(rows[9],
              testing_support::fit("Filters: category=Work and (open or priority<=2)", 108));
    // The padding is part of the comparison, so any further detail after the message would fail
    // the test.
    EXPECT_EQ(rows[10], testing_support::fit("Preview error: expected a value", 108));
    EXPECT_EQ(rows[11], testing_support::fit(kFooter, 108));

    // Clearing the filter counts every live item.
    app.mode.get_if<Mode::SettingsForm>()->form.fields[3].clear();
    screen.draw(app);
    EXPECT_EQ(screen.region({6, 19, 108, 1}).front(),
              testing_support::fit("Preview: 3 existing item(s) match", 108));
}

TEST(SettingsFormOverlay, SettingsFormsMarkChoiceRowsAndShowTheirStatusLines) {
    AppFixture fixture;
    App& app = fixture.start();
    app.open_preferences_form();
    OverlayScreen screen(120, 30);
    screen.draw(app);
    // 110 × 17 at column 5, row 6.
    std::vector<std::string> rows = screen.region({6, 7, 108, 15});
    // Returns an assertion result instead of a bool, so that a failure prints the row that was
    // drawn.
    auto starts = [](const std::string& text, const std::string& start) {
        return text.starts_with(start) ? ::testing::AssertionSuccess()
                                       : ::testing::AssertionFailure() << text;
    };
    EXPECT_TRUE(starts(screen.region({5, 6, 110, 1}).front(),
                       "┌ Preferences  (~/.config/zelvor-quandrel/preferences.toml) ──"));
    EXPECT_TRUE(starts(rows[0], "▾ " + testing_support::fit("Theme", 48) + " classic "));
    // Together with row 0 above and the plain rows below, this covers all 11 fields once.
    for (std::size_t k : {1, 2, 3, 6, 7, 8}) EXPECT_TRUE(starts(rows[k], "▾ ")) << k;
    for (std::size_t k : {4, 5, 9, 10}) EXPECT_TRUE(starts(rows[k], "  ")) << k;
    EXPECT_TRUE(starts(rows[4], "  Item marker (one character)"));
    EXPECT_TRUE(starts(rows[5], "  Autosave minutes (0-60)"));
    // Row 11 is the blank between fields and hint.
    EXPECT_EQ(rows[12],
              testing_support::fit(
                  "Application-wide settings are stored as TOML in your home directory.", 108));
    EXPECT_EQ(rows[13], testing_support::fit("File: " + app.preferences_path.string(), 108));
    EXPECT_EQ(rows[14], testing_support::fit(kFooter, 108));

    // Replaces the open preferences form directly, without closing it first. The new popup is two
    // rows taller, so every row is read again.
    app.open_document_settings_form();
    screen.draw(app);
    // 110 × 19 at column 5, row 5.
    rows = screen.region({6, 6, 108, 17});
    EXPECT_TRUE(starts(rows[0], "  Description "));
    EXPECT_TRUE(starts(
        rows[2], "▾ " +
                     testing_support::fit("Trash (on-demand/on-close/end-of-day/immediate)", 48) +
                     " on-demand "));
    for (std::size_t k : {1, 2, 3, 4, 5, 6, 12}) EXPECT_TRUE(starts(rows[k], "▾ ")) << k;
    for (std::size_t k : {0, 7, 8, 9, 10, 11}) EXPECT_TRUE(starts(rows[k], "  ")) << k;
    EXPECT_EQ(rows[14],
              testing_support::fit("These settings travel with the SQLite document.", 108));
    EXPECT_EQ(rows[15],
              testing_support::fit("Document preferences are saved transactionally", 108));
}

TEST(SettingsFormOverlay, PreviewIsCountedAgainOnlyWhenFilterDocumentOrMinuteChange) {
    AppFixture fixture;
    fixture.add_item("One");
    App& app = fixture.start();
    app.open_category_form(nullptr);
    OverlayScreen screen(120, 30);
    // Each call draws a new frame, which is what gives the cache a chance to answer. Row 18 is the
    // preview line of the category form.
    auto preview = [&] {
        screen.draw(app);
        return screen.region({6, 18, 60, 1}).front();
    };
    EXPECT_EQ(preview(), testing_support::fit("Preview: 1 existing item(s) match", 60));

    // A change the App was not told about is not seen...
    ASSERT_TRUE(app.document.add_item("Two", fixture.clock().now).ok());
    // The document now holds two items, but filter, content mark and minute are unchanged, so the
    // cached 1 is still shown.
    EXPECT_EQ(preview(), testing_support::fit("Preview: 1 existing item(s) match", 60));
    // ...until the content moves on,
    app.mark_content_changed();
    EXPECT_EQ(preview(), testing_support::fit("Preview: 2 existing item(s) match", 60));
    // or the filter text changes,
    ASSERT_TRUE(app.document.add_item("Three", fixture.clock().now).ok());
    app.mode.get_if<Mode::SettingsForm>()->form.fields[5] = "open";
    // "Three" was added without a content mark. It is counted because field 5, the rule condition,
    // went from empty to "open", which all three items meet.
    EXPECT_EQ(preview(), testing_support::fit("Preview: 3 existing item(s) match", 60));
    // or the minute.
    ASSERT_TRUE(app.document.add_item("Four", fixture.clock().now).ok());
    // Half a minute must not be enough: the count stays at 3 while the document holds 4. The
    // second half completes the minute and brings the 4.
    fixture.clock().advance(std::chrono::seconds(30));
    EXPECT_EQ(preview(), testing_support::fit("Preview: 3 existing item(s) match", 60));
    fixture.clock().advance(std::chrono::seconds(30));
    EXPECT_EQ(preview(), testing_support::fit("Preview: 4 existing item(s) match", 60));
}

TEST(SettingsFormOverlay, FormWithMissingRowsShowsTheirTextsEmptyAndCountsAll) {
    AppFixture fixture;
    fixture.add_item("One");
    App& app = fixture.start();
    // Sets the mode by hand with one text for seven fields, a state in which reading a text for
    // every label would run past the end of the list.
    app.mode = Mode::SettingsForm{SettingsForm{SettingsFormKind::Category, std::nullopt, {"A"}, 0}};
    OverlayScreen screen(120, 30);
    screen.draw(app);
    const std::vector<std::string> rows = screen.region({6, 9, 108, 11});
    EXPECT_EQ(rows[0], testing_support::fit(row(" ", "Name", "A"), 108));
    EXPECT_EQ(rows[6], testing_support::fit(row(" ", "Rule action", ""), 108));
    // The rule condition is among the missing texts and counts as empty, so there is no filter and
    // the one item matches.
    EXPECT_EQ(rows[9], testing_support::fit("Preview: 1 existing item(s) match", 108));
}

}  // namespace
}  // namespace zq
