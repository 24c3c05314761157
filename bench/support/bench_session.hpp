#pragma once

// What the session benchmarks share: a scratch folder that is HOME while they
// run, a document in it filled by the benchmark, and an App started on it.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/app.hpp"
#include "db/document.hpp"
#include "tui/screen.hpp"
#include "ui/draw_screen.hpp"
#include "util/error.hpp"

namespace zq::bench {

inline void check(const Status& status) {
    if (!status.ok()) throw std::runtime_error(status.error().chain_text());
}

template <typename T>
T checked(Result<T> result) {
    if (!result.ok()) throw std::runtime_error(result.error().chain_text());
    return std::move(result).value();
}

// A fresh folder under the temporary folder, made HOME (so preferences come from
// there) and removed with its contents at the end.
class BenchFolder {
public:
    explicit BenchFolder(const std::string& name)
        : path_(std::filesystem::temp_directory_path() /
                ("zq-" + name + "-" + std::to_string(std::random_device{}()))) {
        std::filesystem::create_directories(path_);
        setenv("HOME", path_.c_str(), 1);
    }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string document_path() const { return (path_ / "bench.qdrl").string(); }

private:
    std::filesystem::path path_;
};

// The ids of every category and whether each is numeric, after adding `count`
// categories "Bench 0", "Bench 1", ... (every fourth numeric), each under a
// category picked at random; inside the caller's transaction.
struct BenchCategories {
    std::vector<std::int64_t> ids;
    std::vector<bool> numeric;
};

inline BenchCategories add_bench_categories(sql::Connection& connection, int count) {
    for (int index = 0; index < count; ++index) {
        auto insert = checked(connection.prepare(
            "INSERT INTO categories(name,parent_id,kind) VALUES(?1,(SELECT id FROM categories "
            "ORDER BY random() LIMIT 1),?2)"));
        insert.bind_all("Bench " + std::to_string(index), index % 4 == 0 ? "numeric" : "standard");
        check(insert.run());
    }
    BenchCategories categories;
    auto select = checked(connection.prepare("SELECT id,kind='numeric' FROM categories"));
    while (checked(select.step())) {
        categories.ids.push_back(checked(select.column_int64(0)));
        categories.numeric.push_back(checked(select.column_bool(1)));
    }
    return categories;
}

// Adds `count` plain items "Item number 0", "Item number 1", ... in that order,
// in one transaction.
inline void add_plain_items(Document& document, int count) {
    auto& connection = document.connection();
    check(connection.execute("BEGIN"));
    const std::string now = "2026-12-26T09:00:00+00:00";
    for (int index = 0; index < count; ++index) {
        auto insert = checked(connection.prepare(
            "INSERT INTO items(text,note,priority,created_at,updated_at,sort_order) "
            "VALUES(?1,'',3,?2,?2,?3)"));
        insert.bind_all("Item number " + std::to_string(index), now, index);
        check(insert.run());
    }
    check(connection.execute("COMMIT"));
}

// Opens the folder's document, lets `fill` write its rows, and starts a session.
inline App start_session(const BenchFolder& folder, const std::function<void(Document&)>& fill) {
    Document document = checked(Document::open(folder.document_path()));
    fill(document);
    return checked(App::create(std::move(document), folder.document_path()));
}

// A kept session back at rest between benchmarks: the main screen of the first
// view, nothing marked or searched.
inline void return_to_first_view(App& app) {
    app.mode = Mode::View{};
    app.marked.clear();
    app.search.clear();
    if (app.view_index != 0) {
        app.view_index = 0;
        check(app.reload());
    }
}

// One frame of the session's screen, its output kept from the optimizer.
inline void draw(App& app, ui::ScreenCache& cache, tui::HeadlessScreen& screen) {
    screen.draw([&](tui::Frame& frame) { ui::draw_screen(frame, app, cache); });
    benchmark::DoNotOptimize(screen.last_output().data());
}

}  // namespace zq::bench
