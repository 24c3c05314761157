// The people manager: profiles by team and status, reviews, goals with their
// progress, development, achievements and hiring.

#include "db/presets/preset_common.hpp"
#include "db/presets/preset_definition.hpp"

namespace zq {

using namespace preset_data;

// Assembles the definition list by list. Category names are plain strings that nothing here
// compares, so a misspelt one still compiles; the category rows have to agree with the views'
// filter values, the rules, the numeric[Progress] column and the item lists. View names are free
// of this: the Candidates view filters on the category Candidate.
PresetDefinition people_preset() {
    PresetDefinition preset;
    preset.title = "Zelvor Quandrel \u2014 People Manager";
    preset.description =
        "A lightweight people workspace for profiles, teams, goals, reviews, development, "
        "achievements, and candidates.";

    // The three children of People Status are marked exclusive and the three Teams are not; the
    // sample items keep to this by naming at most one status each. Match texts split at commas, so
    // Development has three phrases: development:, learn and training. Candidate uses the phrase
    // with its colon and Hiring the bare word, so a text starting "Candidate:" carries the phrases
    // of both, and the sample candidate lists both categories too.
    preset.categories = {
        {"People Records", std::nullopt, "standard", "person:", false},
        {"Teams", std::nullopt, "standard", "", false},
        {"Product", "Teams", "standard", "", false},
        {"Operations", "Teams", "standard", "", false},
        {"Community", "Teams", "standard", "", false},
        {"People Status", std::nullopt, "standard", "", false},
        {"Active", "People Status", "standard", "", true},
        {"Candidate", "People Status", "standard", "candidate:", true},
        {"Alumni", "People Status", "standard", "", true},
        {"Reviews", std::nullopt, "standard", "review:", false},
        {"Goals", std::nullopt, "standard", "goal:", false},
        {"Development", std::nullopt, "standard", "development:,learn,training", false},
        {"Achievements", std::nullopt, "standard", "achievement:", false},
        {"Hiring", std::nullopt, "standard", "interview,candidate,role:", false},
        {"Review Date", std::nullopt, "date", "", false},
        {"Progress", std::nullopt, "numeric", "", false},
    };

    // The designated initializers have to follow the field order of PresetView, or the list does
    // not compile. Adjacent literals in a columns text join with nothing between them, so the
    // comma before each line break is what separates the columns: without the one after Profile,
    // the when column would run into that heading. The numeric column of Goals names the category
    // Progress in its brackets, not Goals, because Progress is the numeric one. Achievements sets
    // show_done, as its sample item is already done, while Goals and Upcoming Reviews leave it
    // off.
    preset.views = {
        {.name = "People Directory",
         .kind = "category",
         .filter_value = "People Records",
         .sort_key = "manual",
         .filter_expr = "",
         .columns = "item:40:Person,categories:36:Team / status,note:58:Profile,"
                    "when:20:Next review",
         .sections = "",
         .show_done = true},
        {.name = "Upcoming Reviews",
         .kind = "category",
         .filter_value = "Reviews",
         .sort_key = "when",
         .filter_expr = "",
         .columns = "item:48:Review,categories:32:Team / person,when:20:When,priority:5:P,"
                    "note:42:Preparation",
         .sections = "",
         .show_done = false},
        {.name = "Goals",
         .kind = "category",
         .filter_value = "Goals",
         .sort_key = "priority",
         .filter_expr = "",
         .columns = "item:52:Goal,categories:34:Person / team,when:20:Target,"
                    "numeric[Progress]:12:Progress:none:%:0:.:none:minus:value:right,"
                    "priority:5:P,note:40:Evidence",
         .sections = "",
         .show_done = false},
        {.name = "Development",
         .kind = "category",
         .filter_value = "Development",
         .sort_key = "when",
         .filter_expr = "",
         .columns = "item:50:Development action,categories:34:Person / team,when:20:Target,"
                    "note:45:Notes",
         .sections = "",
         .show_done = false},
        {.name = "Candidates",
         .kind = "category",
         .filter_value = "Candidate",
         .sort_key = "updated",
         .filter_expr = "",
         .columns = "item:42:Candidate,categories:34:Role / stage,note:58:Interview notes,"
                    "priority:5:P",
         .sections = "",
         .show_done = false},
        {.name = "Achievements",
         .kind = "category",
         .filter_value = "Achievements",
         .sort_key = "updated",
         .filter_expr = "",
         .columns = "item:50:Achievement,categories:34:Person / team,when:20:Date,"
                    "note:45:Evidence",
         .sections = "",
         .show_done = true},
        {.name = "All Items",
         .kind = "list",
         .filter_value = "",
         .sort_key = "updated",
         .filter_expr = "",
         .columns = std::string(kDefaultColumns),
         .sections = "",
         .show_done = true},
        recently_done_view(),
        trash_view(),
    };

    // Each condition repeats the match phrase of its own category: person:, review: and goal:. A
    // changed phrase therefore has to be changed both here and in the category row, or the two
    // would select different texts. The conditions ask about the text, so the same word in a note
    // does not count for them.
    preset.rules = {
        {"People Records", "text~person:", ""},
        {"Reviews", "text~review:", ""},
        {"Goals", "text~goal:", ""},
    };

    preset.macros = {
        {"addperson",
         source_lines({"{addperson}", "{inputtext;Person name;%name}",
                       "{inputtext;Role or focus;%role}",
                       "n{type;Person: }{type;%name}{type; \u2014 }{type;%role}{enter}"}),
         ""},
        {"addgoal",
         source_lines({"{addgoal}", "{inputtext;Describe the goal;%goal}",
                       "n{type;Goal: }{type;%goal}{enter}"}),
         ""},
    };

    // Noor Halvorsen, Teodor Quist and Priya Castellan are made up.
    preset.items = {
        {.when = std::nullopt,
         .value = std::nullopt,
         .text = "Person: Noor Halvorsen \u2014 Product designer",
         .note = "Focus: research synthesis and accessible interaction patterns. Prefers written "
                 "context before design reviews.",
         .recurrence = "",
         .categories = {"People Records", "Product", "Active"},
         .priority = 3,
         .done = false},
        {.when = std::nullopt,
         .value = std::nullopt,
         .text = "Person: Teodor Quist \u2014 Operations coordinator",
         .note = "Focus: dependable handoffs and lightweight process documentation.",
         .recurrence = "",
         .categories = {"People Records", "Operations", "Active"},
         .priority = 3,
         .done = false},
        {.when = day(14, 16, 0),
         .value = 50,
         .text = "Goal: Noor leads two customer research debriefs",
         .note = "Evidence: debrief meeting plans prepared, insights circulated to the team, and "
                 "follow-up decisions recorded.",
         .recurrence = "",
         .categories = {"Goals", "Product", "Progress"},
         .priority = 2,
         .done = false},
        {.when = day(5, 10, 30),
         .value = std::nullopt,
         .text = "Review: quarterly conversation with Teodor",
         .note = "Prepare examples of strong handoffs and identify one process that can be "
                 "retired.",
         .recurrence = "",
         .categories = {"Reviews", "Operations"},
         .priority = 1,
         .done = false},
        {.when = day(9, 13, 0),
         .value = std::nullopt,
         .text = "Development: Noor shadows an accessibility audit",
         .note = "Pair with the audit facilitator and write a one-page reflection afterward.",
         .recurrence = "",
         .categories = {"Development", "Product"},
         .priority = 3,
         .done = false},
        {.when = day(-4, 9, 0),
         .value = std::nullopt,
         .text = "Achievement: Teodor simplified the intake checklist",
         .note = "The revised checklist removed four duplicate questions and reduced incomplete "
                 "requests.",
         .recurrence = "",
         .categories = {"Achievements", "Operations"},
         .priority = 3,
         .done = true},
        {.when = day(3, 14, 30),
         .value = std::nullopt,
         .text = "Candidate: Priya Castellan \u2014 community producer",
         .note = "Strong facilitation examples. Next interview should explore editorial planning "
                 "and conflict resolution.",
         .recurrence = "",
         .categories = {"Candidate", "Hiring", "Community"},
         .priority = 2,
         .done = false},
    };
    // The sample goal's 50 belongs to Progress, because Goals and Product, which come earlier in
    // its list, are standard categories; taking Progress out of that list would leave the number
    // without a numeric category. The achievement uses a negative offset and is marked done: with
    // the preset applied on the 10th, day(-4, 9, 0) means the 6th at 09:00. The two profiles have
    // no date, so their Next review column has no when value to draw on.
    return preset;
}

}  // namespace zq
