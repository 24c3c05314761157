#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/app.hpp"
#include "db/document.hpp"
#include "support/temp_dir.hpp"
#include "support/time_zone.hpp"

namespace zq::testing_support {

// Points HOME at a folder for one test (the preferences live below it) and puts
// the old value back afterwards.
class ScopedHome {
public:
    explicit ScopedHome(const std::string& home) {
        if (const char* old = std::getenv("HOME")) old_ = old;
        setenv("HOME", home.c_str(), 1);
    }
    ~ScopedHome() {
        if (old_)
            setenv("HOME", old_->c_str(), 1);
        else
            unsetenv("HOME");
    }
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

private:
    std::optional<std::string> old_;
};

// A clock the test moves by hand: a local wall-clock time and a monotonic time.
struct ManualClock {
    OffsetDateTime now = testing::local_at(2026, 12, 26, 10, 0);
    MonotonicTime monotonic{std::chrono::hours{1000}};

    void advance(std::chrono::seconds by) {
        now.local += by;
        monotonic += by;
    }
};

// An App over a new document in a temporary folder, with HOME in that folder
// and a manual clock. Arrange rows through `document()` before `start()`, or
// use `app()` after it.
class AppFixture {
public:
    AppFixture() : home_(dir_.path().string()), clock_(std::make_shared<ManualClock>()) {
        auto opened = Document::open(dir_.file("session.qdrl"));
        EXPECT_TRUE(opened.ok()) << (opened ? "" : opened.error().chain_text());
        if (opened) document_.emplace(std::move(*opened));
    }

    Document& document() { return app_ ? app_->document : *document_; }
    ManualClock& clock() { return *clock_; }
    const TempDir& dir() const { return dir_; }
    std::string path() const { return dir_.file("session.qdrl"); }

    SessionClock session_clock() const {
        auto clock = clock_;
        return SessionClock{[clock] { return clock->now; }, [clock] { return clock->monotonic; }};
    }

    // Builds the App from the document; fails the test when that fails.
    App& start() {
        auto created = App::create(std::move(*document_), path(), session_clock());
        document_.reset();
        EXPECT_TRUE(created.ok()) << (created ? "" : created.error().chain_text());
        if (created) app_.emplace(std::move(*created));
        return *app_;
    }

    App& app() { return *app_; }

    std::int64_t add_item(std::string_view text) {
        auto id = document().add_item(text, clock_->now);
        EXPECT_TRUE(id.ok()) << (id ? "" : id.error().chain_text());
        return id ? *id : 0;
    }

private:
    TempDir dir_;
    ScopedHome home_;
    std::shared_ptr<ManualClock> clock_;
    std::optional<Document> document_;
    std::optional<App> app_;
};

// The place of the view with that name among the App's views; a test failure
// and 0 when there is none.
inline std::size_t view_named(const App& app, std::string_view name) {
    for (std::size_t index = 0; index < app.views.size(); ++index) {
        if (app.views[index].name == name) return index;
    }
    ADD_FAILURE() << "no view " << name;
    return 0;
}

}  // namespace zq::testing_support
