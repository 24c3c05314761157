/*
 * Tests how a document stores macros and macro variables in its SQLite file. The fixture opens a
 * document in a temporary directory, and its helpers save and load through the document's own
 * methods and report any failure. Raw SQL on the same connection sets up rows that those methods
 * would not write and reads columns that the loaded values leave out. Tests of persistence close
 * the document and open the same file again. Refused saves are checked by comparing the table's
 * rows before and after.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "db/document.hpp"
#include "db/sqlite_probe.hpp"
#include "support/temp_dir.hpp"

namespace zq {
namespace {

using testing_support::query_rows;
using testing_support::Rows;
using testing_support::TempDir;

// Ordered by id, not by list position, so that a comparison does not depend on the sort order it
// is meant to check. It also shows sort_order, which the listed macros do not carry.
constexpr const char* kMacroRows =
    "SELECT id, name, source, key_binding, sort_order FROM macros ORDER BY id";
constexpr const char* kVariableRows = "SELECT name, value FROM macro_variables ORDER BY rowid";

class MacrosTest : public ::testing::Test {
  protected:
    void SetUp() override { reopen(); }

    // The old document is destroyed before the file is opened again, so what is read afterwards
    // comes from the file and not from an object still in memory.
    void reopen() {
        document_.reset();
        auto opened = Document::open(dir_.file("macros.qdrl"));
        ASSERT_TRUE(opened.ok()) << opened.error().report();
        document_.emplace(std::move(opened).value());
    }

    // Needs an open document; SetUp provides one before each test body runs.
    Document& doc() { return *document_; }

    // Without an id this adds a macro; with one it updates that macro. It uses EXPECT because a
    // gtest ASSERT can only stand in a function returning void, so a failed save is reported and
    // gives -1.
    std::int64_t save_ok(std::optional<std::int64_t> id, std::string_view name,
                         std::string_view source, std::string_view binding = "") {
        auto saved = doc().save_macro(id, name, source, binding);
        EXPECT_TRUE(saved.ok()) << saved.error().report();
        return saved.ok() ? *saved : -1;
    }

    // A failed load is reported and gives an empty list, so the caller's comparison still runs.
    std::vector<StoredMacro> list_ok() {
        auto listed = doc().list_macros();
        EXPECT_TRUE(listed.ok()) << listed.error().report();
        return listed.ok() ? *listed : std::vector<StoredMacro>{};
    }

    StoredMacroVariables load_ok() {
        auto loaded = doc().load_macro_variables();
        EXPECT_TRUE(loaded.ok()) << loaded.error().report();
        return loaded.ok() ? *loaded : StoredMacroVariables{};
    }

    // The application removes a macro with its own statement on the connection.
    void delete_macro(std::int64_t id) {
        auto statement = doc().connection().prepare("DELETE FROM macros WHERE id=?1");
        ASSERT_TRUE(statement.ok());
        statement->bind(1, id);
        ASSERT_TRUE(statement->run().ok());
    }

    // Runs SQL directly, past the trimming and name checks of save_macro.
    void execute(const std::string& sql) {
        auto done = doc().connection().execute(sql);
        ASSERT_TRUE(done.ok()) << sql << ": " << done.error().report();
    }

    Rows rows(const std::string& sql) { return query_rows(doc().connection(), sql); }

    // Declared before document_ because members are destroyed in reverse order: the document
    // closes its file before the directory object goes.
    TempDir dir_;
    std::optional<Document> document_;
};

TEST_F(MacrosTest, NewDocumentHasNoMacrosAndNoVariables) {
    EXPECT_TRUE(list_ok().empty());
    EXPECT_TRUE(load_ok().empty());
}

TEST_F(MacrosTest, NewMacrosGoToTheEndOfTheListInOrder) {
    std::int64_t first = save_ok(std::nullopt, "Report", "{Report}{DOWN}", "F5");
    std::int64_t second = save_ok(std::nullopt, "Archive", "{archive}x");
    // The first macro in an empty table gets sort order 0 and the next one 1. The rows come back
    // as text, so numbers are compared as strings.
    EXPECT_EQ(rows(kMacroRows),
              (Rows{{std::to_string(first), "Report", "{Report}{DOWN}", "F5", "0"},
                    {std::to_string(second), "Archive", "{archive}x", "", "1"}}));
    EXPECT_EQ(list_ok(), (std::vector<StoredMacro>{{first, "Report", "{Report}{DOWN}", "F5"},
                                                   {second, "Archive", "{archive}x", ""}}));
}

TEST_F(MacrosTest, ListFollowsSortOrderThenId) {
    // The order is -1 for d, then 1 for both b and a, where the lower id puts b first, then 2 for
    // c.
    execute(
        "INSERT INTO macros(id, name, source, sort_order) VALUES"
        "(1, 'c', '{c}', 2), (2, 'b', '{b}', 1), (3, 'a', '{a}', 1), (4, 'd', '{d}', -1)");
    std::vector<std::string> names;
    for (const auto& macro : list_ok()) names.push_back(macro.name);
    EXPECT_EQ(names, (std::vector<std::string>{"d", "b", "a", "c"}));
    // The next new macro follows the highest sort order, whatever the ids.
    save_ok(std::nullopt, "e", "{e}");
    EXPECT_EQ(list_ok().back().name, "e");
    // The highest order was 2, so the new macro gets 3, although four macros were stored.
    EXPECT_EQ(rows("SELECT sort_order FROM macros WHERE name = 'e'"), (Rows{{"3"}}));
}

TEST_F(MacrosTest, ANewMacroGoesAboveAnOddStoredOrder) {
    // Orders written by other programs need not be small integers.
    execute("INSERT INTO macros(id, name, source, sort_order) VALUES(1, 'a', '{a}', 2.5)");
    std::int64_t b = save_ok(std::nullopt, "b", "{b}");
    // One above the highest order, 2.5, gives 3.5, which shows that the fraction is not cut off.
    EXPECT_EQ(rows("SELECT typeof(sort_order) || ':' || sort_order FROM macros WHERE id = " +
                   std::to_string(b)),
              (Rows{{"real:3.5"}}));
    // This is the largest 64-bit integer, so one more does not fit. SQLite then adds in floating
    // point, and the new order is stored as a real that still sorts after b.
    execute("UPDATE macros SET sort_order = 9223372036854775807 WHERE id = " + std::to_string(b));
    std::int64_t c = save_ok(std::nullopt, "c", "{c}");
    EXPECT_EQ(rows("SELECT typeof(sort_order) FROM macros WHERE id = " + std::to_string(c)),
              (Rows{{"real"}}));
    std::vector<std::string> names;
    for (const auto& macro : list_ok()) names.push_back(macro.name);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(MacrosTest, NameAndBindingAreTrimmedButTheSourceIsKeptWhole) {
    const std::string source = "  \n{Report}\n\t{DOWN}\r\n  ";
    // The source begins and ends with white space and mixes line endings, so trimming or
    // converting it would show. The name starts with a no-break space, so trimming has to cover
    // more than ASCII.
    std::int64_t id = save_ok(std::nullopt, " \u00a0Report\t", source, "  {CtlA} \n");
    EXPECT_EQ(list_ok(), (std::vector<StoredMacro>{{id, "Report", source, "{CtlA}"}}));
}

TEST_F(MacrosTest, SavingWithAnIdRenamesAndReplacesTheMacroInPlace) {
    std::int64_t report = save_ok(std::nullopt, "Report", "{Report}", "F5");
    // A second macro makes the list position visible: the updated one must still come first.
    std::int64_t other = save_ok(std::nullopt, "Other", "{Other}");
    auto updated = doc().save_macro(report, "  Summary ", "{Summary}{UP}", " F6 ");
    ASSERT_TRUE(updated.ok()) << updated.error().report();
    EXPECT_EQ(*updated, report);
    // The list position stays; only name, source and binding change.
    EXPECT_EQ(list_ok(), (std::vector<StoredMacro>{{report, "Summary", "{Summary}{UP}", "F6"},
                                                   {other, "Other", "{Other}", ""}}));
    // Another case of its own name is no clash with itself.
    EXPECT_EQ(save_ok(report, "SUMMARY", "{summary}", "F6"), report);
    EXPECT_EQ(list_ok().front().name, "SUMMARY");
}

TEST_F(MacrosTest, UpdatingAMissingIdChangesNothingAndReturnsTheId) {
    std::int64_t id = save_ok(std::nullopt, "Report", "{Report}");
    const Rows before = rows(kMacroRows);
    // The table holds a single row, so id + 41 matches none. The save still succeeds and adds no
    // row, which means a returned id does not prove that the macro exists.
    EXPECT_EQ(save_ok(id + 41, "Ghost", "{Ghost}", "F9"), id + 41);
    EXPECT_EQ(rows(kMacroRows), before);
}

TEST_F(MacrosTest, KeyBindingsAreStoredAsGivenAndCanBeCleared) {
    std::int64_t id = save_ok(std::nullopt, "Report", "{Report}", "{F5}");
    EXPECT_EQ(list_ok().front().key_binding, "{F5}");
    // The store checks no binding: its callers parse it first.
    save_ok(id, "Report", "{Report}", "not a key");
    EXPECT_EQ(list_ok().front().key_binding, "not a key");
    // A blank binding detaches the macro from its key.
    save_ok(id, "Report", "{Report}", " \t ");
    EXPECT_EQ(list_ok().front().key_binding, "");
    // Two macros may share a binding; the store does not decide between them.
    save_ok(id, "Report", "{Report}", "F5");
    std::int64_t second = save_ok(std::nullopt, "Second", "{Second}", "F5");
    EXPECT_EQ(list_ok()[1], (StoredMacro{second, "Second", "{Second}", "F5"}));
}

TEST_F(MacrosTest, DeletedMacroLeavesTheListAndItsNameIsFreeAgain) {
    std::int64_t first = save_ok(std::nullopt, "First", "{First}");
    std::int64_t second = save_ok(std::nullopt, "Second", "{Second}");
    std::int64_t third = save_ok(std::nullopt, "Third", "{Third}");
    delete_macro(second);
    EXPECT_EQ(list_ok(), (std::vector<StoredMacro>{{first, "First", "{First}", ""},
                                                   {third, "Third", "{Third}", ""}}));
    // Differs from the deleted name only in case, so it would have been refused while that macro
    // was stored. Orders 0 and 2 are left, so it gets 3; counting the macros would give 2.
    std::int64_t again = save_ok(std::nullopt, "second", "{second}");
    EXPECT_EQ(list_ok().back(), (StoredMacro{again, "second", "{second}", ""}));
    // The new one follows the highest sort order left, not the count of macros.
    EXPECT_EQ(rows("SELECT name, sort_order FROM macros WHERE sort_order = 3"),
              (Rows{{"second", "3"}}));
}

TEST_F(MacrosTest, RefusedSavesReportTheirExactMessagesAndStoreNothing) {
    std::int64_t report = save_ok(std::nullopt, "Report", "{Report}");
    std::int64_t other = save_ok(std::nullopt, "Other", "{Other}");
    const Rows before = rows(kMacroRows);
    struct Case {
        std::optional<std::int64_t> id;
        std::string name;
        std::string message;
    };
    // The cases cover both adding and updating. A name made only of white space counts as empty,
    // including the ideographic space U+3000. The clash message quotes the name as given after
    // trimming, not the stored spelling: " REPORT " is reported as REPORT.
    const Case cases[] = {
        {std::nullopt, "", "macro name cannot be empty"},
        {std::nullopt, " \t\n\u3000", "macro name cannot be empty"},
        {report, "  ", "macro name cannot be empty"},
        {std::nullopt, "report", "a macro named \u201creport\u201d already exists"},
        {std::nullopt, " REPORT ", "a macro named \u201cREPORT\u201d already exists"},
        {other, "rEpOrT", "a macro named \u201crEpOrT\u201d already exists"},
    };
    for (const auto& c : cases) {
        auto saved = doc().save_macro(c.id, c.name, "{Report}", "F1");
        // Stops the test if a save succeeds, since the next line reads the error.
        ASSERT_FALSE(saved.ok()) << c.name;
        EXPECT_EQ(saved.error().chain_text(), c.message) << c.name;
    }
    // Compares whole rows, so a refused update that had already changed the source or the binding
    // would be seen too.
    EXPECT_EQ(rows(kMacroRows), before);
}

TEST_F(MacrosTest, MacrosAndVariablesSurviveReopeningTheDocument) {
    std::int64_t id = save_ok(std::nullopt, "Report", "{Report}\n{DOWN}", "F5");
    // An empty value must come back as a variable with empty text, not vanish.
    const StoredMacroVariables variables = {
        {"%%COUNT", "3"}, {"%%EMPTY", ""}, {"%%TEXT", "two words\nand a line"}};
    ASSERT_TRUE(doc().save_macro_variables(variables).ok());
    reopen();
    EXPECT_EQ(list_ok(), (std::vector<StoredMacro>{{id, "Report", "{Report}\n{DOWN}", "F5"}}));
    EXPECT_EQ(load_ok(), variables);
}

TEST_F(MacrosTest, SavingVariablesReplacesEveryStoredOne) {
    ASSERT_TRUE(doc().save_macro_variables({{"%%A", "1"}, {"%%B", "2"}}).ok());
    ASSERT_TRUE(doc().save_macro_variables({{"%%B", "20"}, {"%%C", "30"}}).ok());
    // A is gone, B has its new value and C is added: the saved map replaces the stored set and is
    // not merged into it.
    EXPECT_EQ(rows(kVariableRows), (Rows{{"%%B", "20"}, {"%%C", "30"}}));
    // An empty map removes every stored variable.
    ASSERT_TRUE(doc().save_macro_variables({}).ok());
    EXPECT_TRUE(rows(kVariableRows).empty());
    reopen();
    EXPECT_TRUE(load_ok().empty());
}

TEST_F(MacrosTest, FailedVariableSaveKeepsThePreviousVariables) {
    ASSERT_TRUE(doc().save_macro_variables({{"%%KEEP", "1"}}).ok());
    // Two names that the table's case-insensitive key takes as one.
    auto saved = doc().save_macro_variables({{"%%NEW", "x"}, {"%%new", "y"}});
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().chain_text(), "UNIQUE constraint failed: macro_variables.name");
    // Autocommit is on only outside a transaction, so the failed save has left none open on the
    // connection.
    EXPECT_TRUE(doc().connection().in_autocommit());
    EXPECT_EQ(rows(kVariableRows), (Rows{{"%%KEEP", "1"}}));
}

TEST_F(MacrosTest, VariablesStoredUnderAnotherCaseAreUpperCasedWhenLoaded) {
    // Rows as another writer may have left them. The key folds only ASCII, so
    // "%%ä" and "%%Ä" are two rows; read in storage order, the later one wins.
    execute(
        "INSERT INTO macro_variables(name, value) VALUES"
        "('%%total', '12'), ('%%Mixed_Case', 'm'), ('%%stra\u00dfe', 's'),"
        "('%%\u00e4', 'first'), ('%%\u00c4', 'second'), ('plain', 'p')");
    // Six rows load as five variables. Upper-casing covers more than ASCII: the sharp s becomes
    // SS, and both spellings of the umlaut name end up under one key, with the value of the later
    // row.
    EXPECT_EQ(load_ok(), (StoredMacroVariables{{"%%TOTAL", "12"},
                                               {"%%MIXED_CASE", "m"},
                                               {"%%STRASSE", "s"},
                                               {"%%\u00c4", "second"},
                                               {"PLAIN", "p"}}));

    // The interpreter sets the names it reads in upper case; saving the loaded map
    // with that change back never collides on the key.
    StoredMacroVariables globals = load_ok();
    // The key is already in upper case in the loaded map, so this changes the existing entry and
    // adds none.
    globals["%%TOTAL"] = "13";
    ASSERT_TRUE(doc().save_macro_variables(globals).ok());
    reopen();
    StoredMacroVariables expected = {{"%%TOTAL", "13"},
                                     {"%%MIXED_CASE", "m"},
                                     {"%%STRASSE", "s"},
                                     {"%%\u00c4", "second"},
                                     {"PLAIN", "p"}};
    EXPECT_EQ(load_ok(), expected);
    // Five rows, not six: the save has removed the old spellings, so no lower-case name is left
    // beside its upper-case form.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM macro_variables"), (Rows{{"5"}}));
}

}  // namespace
}  // namespace zq
