// The export written as the listing is read must be, byte for byte, the text
// the renderers make from the whole listing in memory, for every format and
// view of varied documents; the report tables worked out walk by walk must be
// those of the report's groups; and a failure late in a long export leaves the
// old file whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "db/export/csv_export.hpp"
#include "db/export/export_view.hpp"
#include "db/export/html_report.hpp"
#include "db/export/ics_export.hpp"
#include "db/export/json_export.hpp"
#include "db/export/markdown_report.hpp"
#include "db/export/report_groups.hpp"
#include "db/export/report_table.hpp"
#include "db/export/report_walk.hpp"
#include "db/presets/preset_kind.hpp"
#include "db/view_fixture.hpp"
#include "support/child_process.hpp"
#include "support/temp_dir.hpp"
#include "util/rfc3339.hpp"

namespace zq {
namespace {

using testing_support::ItemRow;
using testing_support::read_whole_file;
using testing_support::TempDir;

class ExportStream : public testing_support::ViewDocument {
protected:
    OffsetDateTime now() { return *parse_rfc3339("2026-03-01T12:00:00+01:00"); }

    // Items with every kind of text an export escapes, dates that read and
    // some that do not, recurrences, assignments and values on the
    // document's own categories.
    void generate(unsigned seed, int count) {
        std::mt19937 random(seed);
        auto pick = [&](std::size_t size) {
            return std::uniform_int_distribution<std::size_t>(0, size - 1)(random);
        };
        const std::vector<std::string> texts = {
            "Call \"Ann\", then | pipe",
            "two\nlines\r\nand a lone\rreturn",
            "<b>&amp;</b> \\ backslash",
            "tab\there and \x01 control",
            "caf\u00e9 \u2014 \u65e5\u672c",
            "",
            "a;b,c=d",
        };
        const std::vector<std::string> dates = {
            "2026-02-27T09:00:00+01:00", "2026-03-01T08:30:00.250+01:00",
            "2026-03-09T23:59:59-05:00", "2025-12-31T10:00:00+00:00", "not a date"};
        const std::vector<std::string> recurrences = {
            "", "daily", "weekdays", "every 3 weeks", "monthly", "nonsense"};
        auto categories = document().list_categories();
        ASSERT_TRUE(categories.ok());
        execute("BEGIN");
        for (int index = 0; index < count; ++index) {
            ItemRow row;
            row.text = texts[pick(texts.size())] + " " + std::to_string(index);
            row.note = pick(3) == 0 ? texts[pick(texts.size())] : "";
            row.priority = static_cast<std::int64_t>(1 + pick(5));
            row.sort_order = static_cast<std::int64_t>(pick(500));
            if (pick(2) == 0) row.when = dates[pick(dates.size())];
            if (pick(5) == 0) row.done = dates[pick(dates.size() - 1)];
            if (pick(8) == 0) row.alarm = dates[pick(dates.size() - 1)];
            if (pick(6) == 0) row.numeric_value = static_cast<double>(pick(2000)) / 8 - 50;
            row.discarded = pick(12) == 0;
            const std::int64_t item = add_item(row);
            execute("UPDATE items SET recurrence='" + recurrences[pick(recurrences.size())] +
                    "' WHERE id=" + std::to_string(item));
            for (std::size_t n = pick(4); n > 0; --n) {
                const Category& category = (*categories)[pick(categories->size())];
                execute("INSERT OR IGNORE INTO item_categories VALUES(" + std::to_string(item) +
                        "," + std::to_string(category.id) + "," +
                        (pick(6) == 0 ? "'excluded'" : "'explicit'") + ")");
                const std::string key = std::to_string(item) + "," + std::to_string(category.id);
                if (category.kind == CategoryKind::Numeric) {
                    execute(
                        "INSERT OR IGNORE INTO item_values(item_id,category_id,numeric_value) "
                        "VALUES(" +
                        key + "," + std::to_string(pick(900) * 0.25 - 20) + ")");
                } else if (category.kind == CategoryKind::Date) {
                    execute(
                        "INSERT OR IGNORE INTO item_values(item_id,category_id,date_value) "
                        "VALUES(" +
                        key + ",'" + dates[pick(dates.size() - 1)] + "')");
                }
            }
        }
        execute("COMMIT");
    }

    // What the renderers make of the whole listing in memory.
    std::string in_memory(const View& view, const std::string& format) {
        auto items = document().list_view_items(view, "", now());
        EXPECT_TRUE(items.ok()) << items.error().chain_text();
        auto settings = document().load_settings();
        EXPECT_TRUE(settings.ok());
        if (format == "csv") return export_csv(view, *items);
        if (format == "json") return export_json(view, *items);
        if (format == "ics") return export_ics(*items, now());
        if (format == "markdown") {
            return export_markdown(view, *items, settings->description, settings->report_headers,
                                   now());
        }
        return export_html(view, *items, settings->description, settings->report_headers, now());
    }

    void expect_every_view_and_format_alike() {
        auto views = document().load_views();
        ASSERT_TRUE(views.ok());
        for (const View& view : *views) {
            const std::size_t listed = document().list_view_items(view, "", now())->size();
            for (const std::string format : {"csv", "json", "ics", "markdown", "html"}) {
                const std::string path = output_.file("out." + format);
                auto count = export_view(document(), format, path, view.name, now());
                ASSERT_TRUE(count.ok()) << count.error().chain_text();
                EXPECT_EQ(*count, listed) << view.name << " " << format;
                EXPECT_EQ(read_whole_file(path), in_memory(view, format))
                    << view.name << " " << format;
                // The export's read transaction has ended.
                EXPECT_TRUE(document().connection().in_autocommit());
            }
        }
    }

    TempDir output_;
};

class ExportStreamOfPreset : public ExportStream,
                             public ::testing::WithParamInterface<PresetKind> {};

TEST_P(ExportStreamOfPreset, EqualsTheWholeListingRenderedInMemory) {
    // Presets bring sections, saved filters, aggregates and a description.
    ASSERT_TRUE(document().apply_preset(GetParam(), now()).ok());
    generate(static_cast<unsigned>(GetParam()) + 1, 150);
    // A percentage column beside every aggregate, so the totals walk runs.
    execute("UPDATE view_columns SET percent_total=1 WHERE aggregate<>'none'");
    expect_every_view_and_format_alike();
}

INSTANTIATE_TEST_SUITE_P(Presets, ExportStreamOfPreset,
                         ::testing::Values(PresetKind::Accounts, PresetKind::Study,
                                           PresetKind::Rides, PresetKind::Recipes));

TEST_F(ExportStream, EqualsTheWholeListingAcrossManyBatches) {
    // More items than one batch of the export and more text than one piece of
    // its output, in the default document's views.
    generate(7, 9000);
    expect_every_view_and_format_alike();
}

// A report's tables worked out walk by walk are the tables of its groups.
class RecordedTables final : public ReportTableWriter {
public:
    struct Table {
        std::string heading;
        ReportTable table;
    };
    std::vector<Table> tables;

    Status begin_table(std::string_view heading) override {
        tables.push_back({std::string(heading), {}});
        return success();
    }
    Status row(std::span<const std::string> cells) override {
        tables.back().table.rows.emplace_back(cells.begin(), cells.end());
        return success();
    }
    Status end_table(const std::vector<std::string>* aggregates) override {
        tables.back().table.has_aggregates = aggregates != nullptr;
        if (aggregates != nullptr) tables.back().table.aggregates = *aggregates;
        return success();
    }
};

TEST_F(ExportStream, ReportTablesEqualThoseOfTheReportsGroups) {
    ASSERT_TRUE(document().apply_preset(PresetKind::Rides, now()).ok());
    generate(11, 300);
    execute("UPDATE view_columns SET percent_total=1 WHERE id % 2 = 0");
    execute("UPDATE view_columns SET aggregate='avg' WHERE id % 3 = 0");
    // A section whose filter no longer reads shows an empty table.
    execute("UPDATE view_sections SET filter_expr='priority >' WHERE id % 4 = 0");
    auto views = document().load_views();
    ASSERT_TRUE(views.ok());
    for (const View& view : *views) {
        auto items = document().list_view_items(view, "", now());
        ASSERT_TRUE(items.ok());
        const std::vector<ReportColumn> columns = report_columns(view);
        RecordedTables recorded;
        ASSERT_TRUE(
            write_report_tables(view, columns, walk_listed_items(*items), now(), recorded).ok());
        const std::vector<ReportGroup> groups = section_items(view.sections, *items, now());
        ASSERT_EQ(recorded.tables.size(), groups.size()) << view.name;
        for (std::size_t i = 0; i < groups.size(); ++i) {
            const ReportTable expected = report_table(view, columns, *items, groups[i]);
            EXPECT_EQ(recorded.tables[i].heading, groups[i].heading) << view.name;
            EXPECT_EQ(recorded.tables[i].table.rows, expected.rows) << view.name << " " << i;
            EXPECT_EQ(recorded.tables[i].table.has_aggregates, expected.has_aggregates);
            EXPECT_EQ(recorded.tables[i].table.aggregates, expected.aggregates)
                << view.name << " " << i;
        }
    }
}

TEST_F(ExportStream, FailureLateInALongExportLeavesTheOldFileWhole) {
    // The last item in the view's order has a category that does not read,
    // after more than a batch of items and a piece of text have gone out.
    generate(5, 5000);
    const std::int64_t broken = add_category("Broken", std::nullopt);
    execute("UPDATE categories SET kind='bogus' WHERE id=" + std::to_string(broken));
    ItemRow last;
    last.text = "last";
    last.sort_order = 100000;
    assign(add_item(last), broken, "explicit");

    const std::string path = output_.file("kept.csv");
    {
        std::ofstream old(path);
        old << "the old export";
    }
    for (const std::string format : {"csv", "json", "ics", "markdown", "html"}) {
        auto count = export_view(document(), format, path, std::nullopt, now());
        ASSERT_FALSE(count.ok()) << format;
        EXPECT_NE(count.error().chain_text().find("bogus"), std::string::npos)
            << count.error().chain_text();
        EXPECT_EQ(read_whole_file(path), "the old export") << format;
        EXPECT_TRUE(document().connection().in_autocommit()) << format;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(output_.path()),
                                std::filesystem::directory_iterator()),
                  1)
            << format;
    }
}

}  // namespace
}  // namespace zq
