/*
 * Drives the item properties form key by key and checks the form, the status line and the stored
 * item. open() stores one item before the App starts and then opens its form; the tests move
 * between fields, type and press Enter or Esc. They read the result through form_of while the form
 * is up and through stored() for what was saved. The fields run priority, when, alarm, recurrence,
 * numbered 0 to 3, and the counts of arrow and Tab presses depend on that order.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/screen_keys.hpp"
#include "support/app_fixture.hpp"

namespace zq {
namespace {

using namespace testing_support;

// The reference points into app.mode, so fetch it again after a key that may change the mode.
// Outside the form the check fails and a static empty form is returned, which keeps the reference
// valid; ASSERT_NE cannot be used in a function that returns a value.
const Mode::ItemForm& form_of(const App& app) {
    const auto* form = app.mode.get_if<Mode::ItemForm>();
    EXPECT_NE(form, nullptr);
    static const Mode::ItemForm none;
    return form ? *form : none;
}

class ItemFormKeys : public ::testing::Test {
protected:
    // One item, its properties form open.
    App& open() {
        item_id = fixture.add_item("Write the report");
        App& app = fixture.start();
        app.open_item_properties();
        return app;
    }
    // Replaces the text of the selected field.
    static void retype(App& app, std::string_view text) {
        // The form is looked up anew on each pass because every Backspace goes through the App.
        // The loop ends only if Backspace shortens the selected field.
        while (!form_of(app).fields[form_of(app).selected].empty())
            press(app, key(KeyCode::Backspace));
        type(app, text);
    }
    // Reads the item from the document, not from app.items, so it shows what was really saved. The
    // result wraps an optional, hence the two dereferences; a failed load or a missing item fails
    // the check and gives a default Item.
    Item stored() {
        auto item = fixture.document().load_item(item_id);
        EXPECT_TRUE(item.ok() && item->has_value());
        return item && *item ? **item : Item{};
    }

    AppFixture fixture;
    std::int64_t item_id = 0;
};

// With four fields, Up from 0 lands on 3 and Down from 3 on 0. BackTab and Tab step the same way:
// 0 to 3, then 0, then 1.
TEST_F(ItemFormKeys, FieldSelectionWrapsBothWays) {
    App& app = open();
    press(app, key(KeyCode::Up));
    EXPECT_EQ(form_of(app).selected, 3u);
    press(app, key(KeyCode::Down));
    EXPECT_EQ(form_of(app).selected, 0u);
    press(app, key(KeyCode::BackTab));
    EXPECT_EQ(form_of(app).selected, 3u);
    press(app, key(KeyCode::Tab));
    press(app, key(KeyCode::Tab));
    EXPECT_EQ(form_of(app).selected, 1u);
}

// Backspace removes a whole character, not a byte: ö takes two bytes in UTF-8, yet one press turns
// "tö" into "t". On an empty field it changes nothing.
TEST_F(ItemFormKeys, CharactersAppendWhateverTheModifiersAndBackspaceRemovesOne) {
    App& app = open();
    press(app, key(KeyCode::Down));
    press(app, ch(U't', kControl));
    press(app, ch(U'ö', kAlt));
    EXPECT_EQ(form_of(app).fields[1], "tö");
    press(app, key(KeyCode::Backspace));
    EXPECT_EQ(form_of(app).fields[1], "t");
    press(app, key(KeyCode::Backspace));
    press(app, key(KeyCode::Backspace));
    EXPECT_EQ(form_of(app).fields[1], "");
    press(app, key(KeyCode::Home));
    EXPECT_EQ(form_of(app).fields[1], "");
}

TEST_F(ItemFormKeys, EscapeLeavesWithoutSavingAndKeepsTheStatus) {
    App& app = open();
    retype(app, "4");
    // A marker text, so that any message set by Esc would show.
    app.status = "before";
    press(app, key(KeyCode::Esc));
    EXPECT_TRUE(app.mode.is<Mode::View>());
    EXPECT_EQ(app.status, "before");
    EXPECT_EQ(stored().priority, 3);
}

TEST_F(ItemFormKeys, PrioritiesOutsideOneToFiveOrNotNumbersKeepTheFormWithTheReason) {
    struct Case {
        const char* text;
        const char* status;
    };
    // The first three texts parse as integers but fall outside the range, so the message stops
    // there. The others do not parse and add the parser's reason; " 3" shows that blanks are not
    // trimmed.
    const Case cases[] = {
        {"0", "Cannot save properties: priority must be a number from 1 to 5"},
        {"6", "Cannot save properties: priority must be a number from 1 to 5"},
        {"-2", "Cannot save properties: priority must be a number from 1 to 5"},
        {"x",
         "Cannot save properties: priority must be a number from 1 to 5: invalid digit found in "
         "string"},
        {" 3",
         "Cannot save properties: priority must be a number from 1 to 5: invalid digit found in "
         "string"},
        {"",
         "Cannot save properties: priority must be a number from 1 to 5: cannot parse integer "
         "from empty string"},
        {"99999999999999999999",
         "Cannot save properties: priority must be a number from 1 to 5: number too large to fit "
         "in target type"},
    };
    App& app = open();
    for (const Case& c : cases) {
        retype(app, c.text);
        // Copied after typing, so the comparison below covers the rejected text and the selected
        // field as well as the kind of screen.
        const Mode before = app.mode;
        press(app, key(KeyCode::Enter));
        EXPECT_EQ(app.status, c.status) << "priority \"" << c.text << "\"";
        EXPECT_EQ(app.mode, before);
    }
    EXPECT_EQ(stored().priority, 3);
}

TEST_F(ItemFormKeys, APlusSignedPrioritySavesTheNumber) {
    App& app = open();
    retype(app, "+2");
    press(app, key(KeyCode::Enter));
    EXPECT_EQ(app.status, "Properties saved");
    EXPECT_TRUE(app.mode.is<Mode::View>());
    EXPECT_EQ(stored().priority, 2);
    ASSERT_EQ(app.items.size(), 1u);
    EXPECT_EQ(app.items[0].priority, 2);  // the view was listed again
}

TEST_F(ItemFormKeys, DatesAreReadAsDateTimesOrPhrasesAndAnEmptyWhenClearsTheDate) {
    App& app = open();
    press(app, key(KeyCode::Down));
    type(app, "tomorrow");
    press(app, key(KeyCode::Down));
    type(app, "2026-12-30T08:15:00+00:00");
    press(app, key(KeyCode::Enter));
    ASSERT_EQ(app.status, "Properties saved");
    Item item = stored();
    ASSERT_TRUE(item.when.has_value());
    // Only the date part is compared, which leaves the time of day and offset open. The fixture's
    // clock stands on 2026-12-26.
    EXPECT_EQ(item.when->substr(0, 10), "2026-12-27");
    EXPECT_EQ(item.alarm, "2026-12-30T08:15:00+00:00");

    // The reopened form starts at the first field again, so one Down reaches the when date. The
    // alarm is not touched and has to survive the second save.
    app.open_item_properties();
    press(app, key(KeyCode::Down));
    retype(app, "");
    press(app, key(KeyCode::Enter));
    ASSERT_EQ(app.status, "Properties saved");
    EXPECT_FALSE(stored().when.has_value());
    EXPECT_EQ(stored().alarm, "2026-12-30T08:15:00+00:00");
}

TEST_F(ItemFormKeys, AnUnreadableDateKeepsTheFormWithTheReadersMessage) {
    App& app = open();
    // Two steps back from field 0 pass the recurrence and stop on the alarm.
    press(app, key(KeyCode::BackTab));
    press(app, key(KeyCode::BackTab));
    type(app, "soon");
    press(app, key(KeyCode::Enter));
    EXPECT_EQ(app.status, "Cannot save properties: unrecognized date or time soon");
    EXPECT_TRUE(app.mode.is<Mode::ItemForm>());
    EXPECT_FALSE(stored().alarm.has_value());
}

TEST_F(ItemFormKeys, ARecurrenceTheDocumentRefusesIsRefusedWhole) {
    App& app = open();
    press(app, key(KeyCode::Down));
    type(app, "2026-12-28T09:00:00+00:00");
    // Up twice from the when date goes through the priority and wraps to the recurrence.
    press(app, key(KeyCode::Up));
    press(app, key(KeyCode::Up));
    type(app, "every blue moon");
    // Here the key handler itself returns the error, unlike a bad priority or date, which only
    // sets the status.
    const Error error = press_failing(app, key(KeyCode::Enter));
    EXPECT_EQ(error.chain_text(),
              "recurrence must be daily, weekdays, weekly, monthly, yearly, or 'every N "
              "days/weeks/months/years'");
    // The update is one transaction: the when date went with the refused rule.
    EXPECT_EQ(stored().recurrence, "");
    EXPECT_FALSE(stored().when.has_value());
}

TEST_F(ItemFormKeys, TheRecurrenceIsStoredAndClearedAsTyped) {
    App& app = open();
    press(app, key(KeyCode::Down));
    type(app, "2026-12-28T09:00:00+00:00");
    press(app, key(KeyCode::Up));
    press(app, key(KeyCode::Up));
    type(app, "weekly");
    press(app, key(KeyCode::Enter));
    ASSERT_EQ(app.status, "Properties saved");
    EXPECT_EQ(stored().recurrence, "weekly");

    app.open_item_properties();
    // One Up from the first field wraps to the recurrence; saving it empty removes the rule.
    press(app, key(KeyCode::Up));
    retype(app, "");
    press(app, key(KeyCode::Enter));
    ASSERT_EQ(app.status, "Properties saved");
    EXPECT_EQ(stored().recurrence, "");
}

}  // namespace
}  // namespace zq
