// A process killed while the rule engine runs over many items leaves a sound
// file in which every item has either the whole of its run or none of it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "db/document.hpp"
#include "sqlite_probe.hpp"
#include "support/temp_dir.hpp"

namespace zq {
namespace {

using testing_support::query_int;
using testing_support::query_text;
using testing_support::TempDir;

constexpr int kItems = 6000;

std::size_t line_count(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::size_t lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines;
}

// Every item's run writes two conditional rows (Flag, Log), two run rows, the
// priority and one export line; nothing of it is there before the run.
void build(const std::string& path, const std::string& export_path) {
    auto opened = Document::open(path);
    ASSERT_TRUE(opened.ok()) << opened.error().chain_text();
    Document& document = *opened;
    auto& connection = document.connection();
    for (const char* name : {"Flag", "Log"}) {
        auto insert = connection.prepare("INSERT INTO categories(name) VALUES(?1)");
        ASSERT_TRUE(insert.ok());
        insert->bind(1, name);
        ASSERT_TRUE(insert->run().ok());
    }
    auto category = [&](const char* name) { return *document.resolve_category(0, name).value(); };
    ASSERT_TRUE(document.save_category_rules(category("Flag"), "text=task", "priority:1").ok());
    ASSERT_TRUE(
        document.save_category_rules(category("Log"), "text=task", "export:jsonl|" + export_path)
            .ok());
    ASSERT_TRUE(connection.execute("BEGIN").ok());
    for (int index = 0; index < kItems; ++index) {
        auto insert = connection.prepare(
            "INSERT INTO items(text,created_at,updated_at,sort_order) VALUES(?1,"
            "'2026-01-01T09:00:00+00:00','2026-01-01T09:00:00+00:00',?2)");
        ASSERT_TRUE(insert.ok());
        insert->bind_all("task " + std::to_string(index), index);
        ASSERT_TRUE(insert->run().ok());
    }
    ASSERT_TRUE(connection.execute("COMMIT").ok());
}

TEST(RuleEngineCrash, AKilledRunLeavesEachItemWholeOrUntouched) {
    TempDir dir;
    const std::string path = dir.file("crash.qdrl");
    const std::string export_path = dir.file("out.jsonl");
    build(path, export_path);
    if (::testing::Test::HasFatalFailure()) return;

    // The child opens the document on its own and runs the rules over every
    // item; it is killed once a good part of the items have exported a line.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto opened = Document::open(path);
        if (!opened) _exit(2);
        _exit(opened->apply_rules_to_all().ok() ? 0 : 1);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (line_count(export_path) < kItems / 4 && std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) break;  // finished already
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    sql::Connection connection =
        std::move(sql::Connection::open(path, SQLITE_OPEN_READWRITE)).value();
    EXPECT_EQ(query_text(connection, "PRAGMA integrity_check"), "ok");
    // Per item: how many of the five writes of its run are there.
    const std::string parts =
        "(SELECT COUNT(*) FROM item_categories ic JOIN categories c ON c.id=ic.category_id "
        "WHERE ic.item_id=i.id AND ic.assignment='conditional' AND c.name IN ('Flag','Log')) + "
        "(SELECT COUNT(*) FROM rule_action_runs r WHERE r.item_id=i.id) + (i.priority=1)";
    EXPECT_EQ(
        query_int(connection, "SELECT COUNT(*) FROM items i WHERE " + parts + " NOT IN (0,5)"), 0);
    const long long whole =
        query_int(connection, "SELECT COUNT(*) FROM items i WHERE " + parts + " = 5");
    EXPECT_GE(whole, 1);
    EXPECT_LT(whole, kItems) << "the run ended before the kill";
    // An item whose run stands has exported its line (a line may stand for a
    // run that was lost, which the next run exports again).
    std::set<std::string> exported;
    {
        std::ifstream in(export_path, std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            const std::size_t comma = line.find(',');
            ASSERT_EQ(line.rfind("{\"id\":", 0), 0u) << line;
            exported.insert(line.substr(6, comma - 6));
        }
    }
    for (const auto& row : testing_support::query_rows(
             connection, "SELECT i.id FROM items i WHERE " + parts + " = 5")) {
        EXPECT_TRUE(exported.contains(row[0])) << "item " << row[0];
    }
}

}  // namespace
}  // namespace zq
