/*
 * Checks how the command line becomes settings: how a typed document name turns into a file path,
 * how options fill Args, and how preset words map to their kinds. parse_command_line gives either
 * the filled Args or an int exit status, so each test first asks which of the two it holds.
 */
#include <gtest/gtest.h>

#include "args.hpp"

namespace zq {
namespace {

TEST(DocumentPath, AddsTheExtensionOnlyToAPlainNameWithoutOne) {
    struct Case {
        const char* typed;
        const char* path;
    };
    // Only the last path component counts, so the dot in "work.d/plan" is no extension. A single
    // leading dot does not start one either, hence ".notes.qdrl", but "..notes" and "notes." count
    // as having one. A trailing slash or "/." is dropped before the extension is added. Paths that
    // name no file, such as "/", ".." or the empty text, stay as they are.
    const Case cases[] = {
        {"zelvor.qdrl", "zelvor.qdrl"},
        {"notes", "notes.qdrl"},
        {"plan", "plan.qdrl"},
        {"work/plan", "work/plan.qdrl"},
        {"/home/user/plan", "/home/user/plan.qdrl"},
        {"./plan", "./plan.qdrl"},
        {"notes.db", "notes.db"},
        {"notes.qdrl", "notes.qdrl"},
        {"archive.tar.gz", "archive.tar.gz"},
        {".notes", ".notes.qdrl"},
        {"..notes", "..notes"},
        {"notes.", "notes."},
        {"work.d/plan", "work.d/plan.qdrl"},
        {"work/plan/", "work/plan.qdrl"},
        {"work/plan/.", "work/plan.qdrl"},
        {"/", "/"},
        {".", "."},
        {"..", ".."},
        {"work/..", "work/.."},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(document_file_path(c.typed), c.path) << c.typed;
}

TEST(CommandLine, FillsArgsInAnyOrder) {
    const char* argv[] = {"zelvor-quandrel", "--export", "csv", "plan",   "--demo",
                          "--preset",        "rides",    "--view", "Tasks", "--output",
                          "out.csv"};
    auto parsed = parse_command_line(std::size(argv), argv);
    ASSERT_TRUE(std::holds_alternative<Args>(parsed));
    const Args& args = std::get<Args>(parsed);
    EXPECT_EQ(args.document, "plan");
    EXPECT_TRUE(args.demo);
    EXPECT_EQ(args.preset, PresetKind::Rides);
    EXPECT_EQ(args.export_format, "csv");
    EXPECT_EQ(args.output, "out.csv");
    EXPECT_EQ(args.view, "Tasks");
    // An option that was not given stays empty.
    EXPECT_FALSE(args.import_path);

    const char* bare[] = {"zelvor-quandrel"};
    auto defaults = parse_command_line(1, bare);
    ASSERT_TRUE(std::holds_alternative<Args>(defaults));
    EXPECT_EQ(std::get<Args>(defaults).document, "zelvor.qdrl");
    EXPECT_FALSE(std::get<Args>(defaults).preset);
}

TEST(CommandLine, DemoTakesNoValue) {
    // Any value is refused with status 2, so "--demo=false" cannot switch the demo on by mistake.
    for (const char* given : {"--demo=false", "--demo=0", "--demo=no"}) {
        const char* argv[] = {"zelvor-quandrel", given};
        auto parsed = parse_command_line(std::size(argv), argv);
        ASSERT_TRUE(std::holds_alternative<int>(parsed)) << given;
        EXPECT_EQ(std::get<int>(parsed), 2) << given;
    }
}

TEST(PresetWords, AreTheSixWorkspacesInOrder) {
    EXPECT_EQ(preset_kind_names(), (std::vector<std::string>{"accounts", "study", "planner",
                                                             "recipes", "rides", "people"}));
    for (const auto& name : preset_kind_names()) {
        auto kind = parse_preset_kind(name);
        ASSERT_TRUE(kind) << name;
        EXPECT_EQ(preset_kind_name(*kind), name);
    }
    // Words must match exactly: neither case nor blanks are forgiven.
    EXPECT_FALSE(parse_preset_kind("Accounts"));
    EXPECT_FALSE(parse_preset_kind(" study"));
}

}  // namespace
}  // namespace zq
