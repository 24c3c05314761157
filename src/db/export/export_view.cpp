#include "db/export/export_view.hpp"

#include <memory>
#include <utility>

#include "db/export/csv_export.hpp"
#include "db/export/export_format.hpp"
#include "db/export/html_report.hpp"
#include "db/export/ics_export.hpp"
#include "db/export/json_export.hpp"
#include "db/export/markdown_report.hpp"
#include "db/export/output_file.hpp"
#include "db/export/row_export.hpp"
#include "util/unicode.hpp"

namespace zq {

namespace {

constexpr std::string_view kDefaultViewName = "All Items";

// Items listed, completed and rendered at a time by a row-by-row export: a few
// megabytes of items, and enough rows for each completion's statements to be
// worth their cost.
constexpr std::size_t kExportBatchSize = 4096;

// A report groups its rows by section, so it is not written in one walk.
bool is_report(ExportFormat format) {
    return format == ExportFormat::Markdown || format == ExportFormat::Html;
}

std::unique_ptr<RowExport> row_export(ExportFormat format, const OffsetDateTime& now) {
    switch (format) {
        case ExportFormat::Json:
            return std::make_unique<JsonExport>();
        case ExportFormat::Ics:
            return std::make_unique<IcsExport>(now);
        case ExportFormat::Csv:
            return std::make_unique<CsvExport>();
        case ExportFormat::Markdown:
        case ExportFormat::Html:
            break;
    }
    return nullptr;
}

// The output, opened with its first piece, so that a listing that fails before
// any text is ready leaves the path as it was; a failure after that leaves an
// old file whole (see `OutputFile`).
class LazyOutput {
public:
    LazyOutput(const std::string& path, std::vector<std::string> guarded_paths)
        : path_(path), guarded_paths_(std::move(guarded_paths)) {}

    Status write(std::string_view piece) {
        ZQ_TRY_STATUS(open());
        return file_->write(piece);
    }
    Status commit() {
        ZQ_TRY_STATUS(open());
        return file_->commit();
    }
    ExportText::Write writer() {
        return [this](std::string_view piece) { return write(piece); };
    }

private:
    Status open() {
        if (file_) return success();
        ZQ_TRY(OutputFile opened, OutputFile::open(path_, guarded_paths_));
        file_.emplace(std::move(opened));
        return success();
    }

    const std::string& path_;
    std::vector<std::string> guarded_paths_;
    std::optional<OutputFile> file_;
};

// One read transaction over an export, so that every batch of the listing (and
// every walk of a report: its totals and its rows) sees the same items whatever
// another connection commits in between. Inside a transaction already, that
// one serves.
class ReadSnapshot {
public:
    static Result<ReadSnapshot> begin(sql::Connection& connection) {
        if (!connection.in_autocommit()) return ReadSnapshot(nullptr);
        ZQ_TRY_STATUS(connection.execute("BEGIN"));
        return ReadSnapshot(&connection);
    }
    ReadSnapshot(ReadSnapshot&& other) noexcept
        : connection_(std::exchange(other.connection_, nullptr)) {}
    ReadSnapshot& operator=(ReadSnapshot&&) = delete;
    // Nothing was written, so the end of the transaction has nothing to fail on
    // that the report would care about.
    ~ReadSnapshot() {
        if (connection_ != nullptr) (void)connection_->execute("ROLLBACK");
    }

private:
    explicit ReadSnapshot(sql::Connection* connection) : connection_(connection) {}
    sql::Connection* connection_;
};

// A report takes its tables section by section, its percentages and aggregates
// over each, so it walks the view's listing once per table (and once more for
// the percentage totals), a batch at a time, and writes its text row by row.
Result<std::size_t> export_report(Document& document, ExportFormat format, const View& view,
                                  const std::string& output_path, const OffsetDateTime& now) {
    std::size_t count = 0;
    const ReportItemWalk walk = [&](const ReportItemVisit& visit) -> Status {
        count = 0;
        return document.for_each_view_item_batch(view, "", now, kExportBatchSize,
                                                 [&](std::vector<Item>& items) -> Status {
                                                     for (const Item& item : items)
                                                         ZQ_TRY_STATUS(visit(item));
                                                     count += items.size();
                                                     return success();
                                                 });
    };
    ZQ_TRY(auto settings, document.load_settings());
    LazyOutput file(output_path, document.own_file_paths());
    ExportText out(file.writer());
    if (format == ExportFormat::Markdown) {
        ZQ_TRY_STATUS(
            write_markdown(out, view, walk, settings.description, settings.report_headers, now));
    } else {
        ZQ_TRY_STATUS(
            write_html(out, view, walk, settings.description, settings.report_headers, now));
    }
    ZQ_TRY_STATUS(file.commit());
    return count;
}

// A format whose rows do not depend on one another is written as the view's
// statement reads them, a batch at a time.
Result<std::size_t> export_rows(Document& document, std::string_view format_word, const View& view,
                                const std::string& output_path, const OffsetDateTime& now) {
    LazyOutput file(output_path, document.own_file_paths());
    ExportText out(file.writer());
    std::unique_ptr<RowExport> rows;
    std::size_t count = 0;
    ZQ_TRY_STATUS(document.for_each_view_item_batch(
        view, "", now, kExportBatchSize, [&](std::vector<Item>& items) -> Status {
            if (!rows) {
                // Checked here, so that a listing that fails comes first, as before.
                ZQ_TRY(ExportFormat chosen, export_format_from_word(format_word));
                rows = row_export(chosen, now);
                rows->begin(out.text);
            }
            for (const Item& item : items) {
                rows->add(out.text, item);
                ZQ_TRY_STATUS(out.spill());
            }
            count += items.size();
            return success();
        }));
    rows->end(out.text);
    ZQ_TRY_STATUS(out.finish());
    ZQ_TRY_STATUS(file.commit());
    return count;
}

}  // namespace

Result<View> pick_export_view(const std::vector<View>& views,
                              const std::optional<std::string>& view_name) {
    for (const View& view : views) {
        // An empty string still counts as a given name, so it does not fall back to the default
        // view.
        const bool chosen =
            view_name ? nocase_equal(view.name, *view_name) : view.name == kDefaultViewName;
        if (chosen) return view;
    }
    if (view_name) return Error::format("view {} does not exist", *view_name);
    return Error("All Items view is missing");
}

Result<std::size_t> export_view(Document& document, std::string_view format,
                                const std::string& output_path,
                                const std::optional<std::string>& view_name,
                                const OffsetDateTime& now) {
    ZQ_TRY(auto views, document.load_views());
    ZQ_TRY(View view, pick_export_view(views, view_name));
    ZQ_TRY(ReadSnapshot snapshot, ReadSnapshot::begin(document.connection()));
    Result<ExportFormat> chosen = export_format_from_word(format);
    if (chosen.ok() && is_report(*chosen)) {
        return export_report(document, *chosen, view, output_path, now);
    }
    return export_rows(document, format, view, output_path, now);
}

Result<std::size_t> export_view(Document& document, std::string_view format,
                                const std::string& output_path,
                                const std::optional<std::string>& view_name) {
    // The clock is read once, so the item list, the section filters and the generation stamp all
    // work from the same instant.
    return export_view(document, format, output_path, view_name, local_now());
}

}  // namespace zq
