/*
 * Saves document settings as rows in `meta` and checks what follows from it. A save validates
 * first, then writes its keys and commits, and after that files the live items again and runs the
 * rules on them. A bad value therefore leaves nothing written, while an error in the later steps
 * leaves the new settings in place.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/rule_fixture.hpp"

namespace zq {
namespace {

class SettingsSave : public testing_support::RuleFixture {
protected:
    // Records every key written to `meta`, in order.
    void log_meta_writes() {
        // The log and its triggers are TEMP, so they belong to this connection and never enter the
        // document file. Both an insert and an update trigger are needed, because a save may add a
        // key or overwrite one.
        exec("CREATE TEMP TABLE meta_log(n INTEGER PRIMARY KEY, key TEXT)");
        exec("CREATE TEMP TRIGGER meta_insert AFTER INSERT ON meta BEGIN "
             "INSERT INTO meta_log(key) VALUES(new.key); END");
        exec("CREATE TEMP TRIGGER meta_update AFTER UPDATE ON meta BEGIN "
             "INSERT INTO meta_log(key) VALUES(new.key); END");
    }
    std::vector<std::string> logged_keys() {
        std::vector<std::string> keys;
        auto statement = doc().connection().prepare("SELECT key FROM meta_log ORDER BY n");
        while (*statement->step()) keys.push_back(*statement->column_text(0));
        return keys;
    }
    std::string meta(const std::string& key) {
        // The marker separates a key that has no row from one stored with an empty value.
        return text_of("SELECT value FROM meta WHERE key='" + key + "'").value_or("<none>");
    }
};

TEST_F(SettingsSave, WritesTheThirteenKeysInOrder) {
    // One key exists beforehand with a value other than the default, so the save has to replace
    // it. It must end as "monday" and still take its usual place in the order.
    exec("INSERT INTO meta(key,value) VALUES('document.week_start','sunday')");
    log_meta_writes();
    // Fields not set below keep their defaults, and these are written too: default_time is stored
    // as "09:00".
    DocumentSettings settings;
    settings.description = "Home";
    settings.backup_on_open = true;
    settings.trash_policy = TrashPolicy::EndOfDay;
    settings.done_policy = DonePolicy::Trash;
    settings.date_order = DateOrder::Dmy;
    settings.evening_time = "19:30";
    settings.note_tab_width = 8;
    settings.report_headers = false;
    ASSERT_TRUE(doc().save_settings(settings).ok());
    EXPECT_EQ(logged_keys(), std::vector<std::string>(kDocumentSettingKeys.begin(),
                                                      kDocumentSettingKeys.end()));
    const std::vector<std::pair<std::string, std::string>> stored = {
        {"document.description", "Home"},        {"document.backup_on_open", "true"},
        {"document.trash_policy", "end-of-day"}, {"document.done_policy", "trash"},
        {"document.automatic_filing", "true"},   {"document.date_order", "dmy"},
        {"document.week_start", "monday"},       {"document.default_time", "09:00"},
        {"document.morning_time", "09:00"},      {"document.afternoon_time", "13:00"},
        {"document.evening_time", "19:30"},      {"document.note_tab_width", "8"},
        {"document.report_headers", "false"},
    };
    for (const auto& [key, value] : stored) EXPECT_EQ(meta(key), value) << key;
    EXPECT_EQ(*doc().load_settings(), settings);
}

TEST_F(SettingsSave, AFailingValidationWritesNothing) {
    log_meta_writes();
    DocumentSettings settings;
    settings.evening_time = "25:00";
    auto status = doc().save_settings(settings);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().message(), "evening time must use 24-hour HH:MM format");
    // The time is made valid again so that the next failure can come only from the tab width,
    // where 17 is just above the limit.
    settings.evening_time = "18:00";
    settings.note_tab_width = 17;
    EXPECT_EQ(doc().save_settings(settings).error().message(),
              "note tab width must be between 1 and 16");
    // The log is empty after both attempts, so not even the keys with valid values were written.
    EXPECT_TRUE(logged_keys().empty());
    EXPECT_EQ(meta("document.evening_time"), "<none>");
}

TEST_F(SettingsSave, RefilesAndRunsTheRulesAfterTheCommit) {
    const auto calls = insert_category("Calls", std::nullopt, "standard", 0, "call");
    const auto quiet = insert_category("Quiet");
    add_rule(quiet, "not category Calls");
    const auto live = insert_item("call Ann");
    const auto trashed = insert_item("call Bob");
    exec("UPDATE items SET discarded=1 WHERE id=2");
    // Both items get the automatic row by hand, so the test can see which of them the save
    // touches.
    assign(live, calls, "automatic");
    assign(trashed, calls, "automatic");

    DocumentSettings settings;
    settings.automatic_filing = false;
    ASSERT_TRUE(doc().save_settings(settings).ok());
    EXPECT_EQ(meta("document.automatic_filing"), "false");
    // With filing off, the live item loses its automatic row. The rules run after that, find Calls
    // absent and add Quiet. The trashed item keeps its old row and gains none.
    EXPECT_FALSE(has_row(live, calls, "automatic"));
    EXPECT_TRUE(has_row(trashed, calls, "automatic"));
    EXPECT_TRUE(has_row(live, quiet, "conditional"));
    EXPECT_FALSE(has_row(trashed, quiet, "conditional"));

    settings.automatic_filing = true;
    ASSERT_TRUE(doc().save_settings(settings).ok());
    // Filing is on again, so the phrase "call" brings Calls back and the condition for Quiet no
    // longer holds.
    EXPECT_TRUE(has_row(live, calls, "automatic"));
    EXPECT_FALSE(has_row(live, quiet, "conditional"));
}

TEST_F(SettingsSave, AFailingRefileKeepsTheSavedSettings) {
    const auto home = insert_category("Home");
    // The parenthesis is never closed, so the rule fails only when it is read, after the settings
    // are committed. A failed status from a save thus does not mean that the settings were
    // rejected.
    add_rule(home, "(done");
    insert_item("item");
    DocumentSettings settings;
    settings.description = "kept";
    auto status = doc().save_settings(settings);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().message(), "missing closing parenthesis");
    EXPECT_EQ(meta("document.description"), "kept");
}

}  // namespace
}  // namespace zq
