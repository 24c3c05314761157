// The export of a whole view over generated documents, end to end: loading
// the views, listing the items with their categories and values, writing the
// text and the file. The text goes out as the listing is read, so the peak
// memory of an export (measured on the binary, `/usr/bin/time -v`) stays that
// of one batch of items whatever the document's size.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "db/document.hpp"
#include "db/export/csv_export.hpp"
#include "db/export/export_view.hpp"
#include "db/sqlite/connection.hpp"
#include "util/local_time.hpp"

namespace {

// A folder for one generated document, removed at the end of the process.
class BenchFolder {
public:
    // mkdtemp replaces the six X characters in place with a unique name and creates the folder, so
    // the pattern has to be a writable string and is copied to the path only afterwards.
    BenchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zq-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
    }
    ~BenchFolder() { std::filesystem::remove_all(path_); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Stops the whole process on a failure, so no benchmark goes on to time a half-built document.
void check(const zq::Status& status) {
    if (!status) {
        std::fprintf(stderr, "%s\n", status.error().report().c_str());
        std::abort();
    }
}

// A document holding `count` live items: each with a note, a when date on
// every other item, one or two of the default categories and a value of the
// numeric category Value on every third.
struct GeneratedDocument {
    // Declared before the document so that it is destroyed after it: the file is closed by the
    // time its folder is removed.
    BenchFolder folder;
    std::unique_ptr<zq::Document> document;

    explicit GeneratedDocument(int count) {
        auto opened = zq::Document::open(folder.file("bench.qdrl"));
        // Turns the result into a plain Status for check, which aborts on an error, so the value
        // below is taken only from a successful open.
        check(opened.ok() ? zq::success() : zq::Status(opened.error()));
        document = std::make_unique<zq::Document>(std::move(opened).value());
        zq::sql::Connection& connection = document->connection();
        // One write transaction covers all the items, which spares a commit for each insert. An
        // error inside comes back as the Status that check examines.
        check(zq::sql::with_write_transaction(connection, [&]() -> zq::Status {
            for (int i = 0; i < count; ++i) {
                ZQ_TRY(auto item,
                       connection.prepare("INSERT INTO items(text,note,priority,when_at,created_at,"
                                          "updated_at,sort_order) VALUES(?1,?2,?3,?4,?5,?5,?6)"));
                // The month stays between 1 and 9 and the day between 10 and 19, so the pasted
                // digits always form a valid date: item 14 gives 2026-06-14. Odd items get an
                // empty string, which is bound as null below.
                const std::string when = i % 2 == 0 ? "2026-0" + std::to_string(1 + i % 9) + "-1" +
                                                          std::to_string(i % 10) + "T09:00:00+01:00"
                                                    : std::string();
                // The quotes in every text, and the line break and comma in every fourth note, are
                // characters that force csv fields to be quoted, so the writer's escaping is part
                // of the time.
                item.bind_all("Call \"client\" number " + std::to_string(i),
                              i % 4 == 0 ? "first line\nsecond, with a comma" : "",
                              static_cast<std::int64_t>(1 + i % 5),
                              when.empty() ? std::optional<std::string>() : when,
                              std::string("2026-01-01T08:00:00+01:00"),
                              static_cast<std::int64_t>(i));
                ZQ_TRY_STATUS(item.run());
                // Read before the inserts below, which can change the connection's last row id.
                const std::int64_t id = connection.last_insert_rowid();
                // Looks the category up by name inside the insert. A name that is not in the table
                // selects nothing, so no row is added and no error is raised.
                ZQ_TRY(auto assign,
                       connection.prepare(
                           "INSERT INTO item_categories(item_id,category_id,assignment) "
                           "SELECT ?1,id,'explicit' FROM categories WHERE name=?2"));
                const char* names[] = {"Calls", "Meetings", "People", "Projects"};
                assign.bind_all(id, std::string(names[i % 4]));
                ZQ_TRY_STATUS(assign.run());
                // Items 0, 3, 6 and so on get a quarter of their index as the value: item 9 gets
                // 2.25.
                if (i % 3 == 0) {
                    ZQ_TRY(auto value,
                           connection.prepare(
                               "INSERT INTO item_values(item_id,category_id,numeric_value) "
                               "SELECT ?1,id,?2 FROM categories WHERE name='Value'"));
                    value.bind_all(id, i * 0.25);
                    ZQ_TRY_STATUS(value.run());
                    // The value alone does not file the item, so a second insert assigns the
                    // category Value as well. Such items therefore have two categories, the others
                    // one.
                    ZQ_TRY(auto counted,
                           connection.prepare("INSERT INTO item_categories(item_id,category_id,"
                                              "assignment) SELECT ?1,id,'explicit' FROM "
                                              "categories WHERE name='Value'"));
                    counted.bind(1, id);
                    ZQ_TRY_STATUS(counted.run());
                }
            }
            return zq::success();
        }));
    }
};

void BM_ExportCsv(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    // Built anew on each call, outside the timed loop. The library may call the function several
    // times per size, so the whole run takes much longer than the reported times.
    GeneratedDocument generated(count);
    const std::string output = generated.folder.file("out.csv");
    const zq::OffsetDateTime now = zq::local_now();
    for (auto _ : state) {
        auto exported = zq::export_view(*generated.document, "csv", output, std::nullopt, now);
        // The count has to match exactly: an export that skipped items would look faster than it
        // is. Passing no view name above leaves the choice of view to export_view.
        if (!exported || *exported != static_cast<std::size_t>(count)) std::abort();
        benchmark::DoNotOptimize(*exported);
    }
    state.SetItemsProcessed(state.iterations() * count);
    // Read after the loop, while the generated folder still exists, so it gives the size of the
    // last file written.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(output));
}

// Every format at once over the same document, so their costs compare.
void BM_ExportFormat(benchmark::State& state) {
    static const char* const formats[] = {"csv", "json", "ics", "markdown", "html"};
    const char* format = formats[state.range(0)];
    const int count = static_cast<int>(state.range(1));
    GeneratedDocument generated(count);
    const std::string output = generated.folder.file("out");
    const zq::OffsetDateTime now = zq::local_now();
    for (auto _ : state) {
        auto exported = zq::export_view(*generated.document, format, output, std::nullopt, now);
        if (!exported || *exported != static_cast<std::size_t>(count)) std::abort();
        benchmark::DoNotOptimize(*exported);
    }
    state.SetLabel(format);
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(output));
}

// The table writer alone, over the items as the view lists them.
void BM_CsvTable(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    GeneratedDocument generated(count);
    auto views = generated.document->load_views();
    check(views.ok() ? zq::success() : zq::Status(views.error()));
    auto view = zq::pick_export_view(*views, std::nullopt);
    check(view.ok() ? zq::success() : zq::Status(view.error()));
    // Loading the views and listing the items happen once, before the loop, so the time below is
    // that of building the text in memory, with no database or file work.
    auto items = generated.document->list_view_items(*view, "");
    check(items.ok() ? zq::success() : zq::Status(items.error()));
    for (auto _ : state) {
        std::string table = zq::export_csv(*view, *items);
        benchmark::DoNotOptimize(table.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(BM_ExportCsv)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportFormat)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {100'000}})
    ->ArgNames({"format", "items"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvTable)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
