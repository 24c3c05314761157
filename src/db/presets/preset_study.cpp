// The study deck: question cards with their answers in the notes, filed by
// deck and learning stage, with review dates and a review-cycle count.

#include "db/presets/preset_common.hpp"
#include "db/presets/preset_definition.hpp"

namespace zq {

using namespace preset_data;

namespace {

// Shared by the "Due Review" and "All Cards" views, so an edit here changes both. The
// numeric[Cycle] part needs a category of exactly that name with kind numeric, or check_views
// fails. Being a const char*, it can initialise the columns field directly, while kDefaultColumns
// is wrapped in std::string.
constexpr const char* kCardColumns =
    "item:55:Question,categories:28:Deck / stage,when:20:Review,"
    "numeric[Cycle]:8:Cycle:none::0:.:none:minus:value:right";

}  // namespace

// Assembles the deck in memory. A new deck touches several places that agree only by spelling: the
// category under "Decks", a section of "Deck Browser" and the category lists of its cards. Sample
// cards in the "New" stage have value 0 and no date, whereas those in "Learning" and "Review" have
// a date and a count above 0.
PresetDefinition study_preset() {
    PresetDefinition preset;
    preset.title = "Zelvor Quandrel \u2014 Study Deck";
    preset.description =
        "A note-backed flashcard workspace with decks, learning stages, review dates, and cycle "
        "values.";

    // "Decks" and "Learning Stage" come before their children because a parent must already have
    // been passed when check_categories reaches the child. The last flag is true just for the
    // three stages. check_items tests only that an item's category names exist, so the item lists
    // themselves have to keep to one stage per card.
    preset.categories = {
        {"Cards", std::nullopt, "standard", "q:", false},
        {"Decks", std::nullopt, "standard", "", false},
        {"Computing", "Decks", "standard", "", false},
        {"Languages", "Decks", "standard", "", false},
        {"History", "Decks", "standard", "", false},
        {"Learning Stage", std::nullopt, "standard", "", false},
        {"New", "Learning Stage", "standard", "", true},
        {"Learning", "Learning Stage", "standard", "", true},
        {"Review", "Learning Stage", "standard", "", true},
        {"Review Date", std::nullopt, "date", "", false},
        {"Cycle", std::nullopt, "numeric", "", false},
    };

    // In "Due Review" the parentheses make category=Cards apply to both the overdue and the due=7d
    // half; the dated sample cards lie 0, 1 and 5 days ahead. "New Cards" sorts by hand, since the
    // sample cards in that stage have no date to sort on. The section conditions of "Deck Browser"
    // repeat the deck names, which check_views does not compare with the categories, so they must
    // be kept in step here.
    preset.views = {
        {.name = "All Items",
         .kind = "list",
         .filter_value = "",
         .sort_key = "updated",
         .filter_expr = "",
         .columns = std::string(kDefaultColumns),
         .sections = "",
         .show_done = true},
        {.name = "Due Review",
         .kind = "list",
         .filter_value = "",
         .sort_key = "when",
         .filter_expr = "category=Cards and (overdue or due=7d)",
         .columns = kCardColumns,
         .sections = "",
         .show_done = false},
        {.name = "New Cards",
         .kind = "category",
         .filter_value = "New",
         .sort_key = "manual",
         .filter_expr = "",
         .columns = "item:60:Question,categories:30:Deck,note:36:Answer",
         .sections = "",
         .show_done = false},
        {.name = "All Cards",
         .kind = "category",
         .filter_value = "Cards",
         .sort_key = "when",
         .filter_expr = "",
         .columns = kCardColumns,
         .sections = "",
         .show_done = true},
        {.name = "Deck Browser",
         .kind = "category",
         .filter_value = "Cards",
         .sort_key = "manual",
         .filter_expr = "",
         .columns = "item:52:Question,note:42:Answer,categories:28:Deck",
         .sections = "Computing|category=Computing;Languages|category=Languages;"
                     "History|category=History",
         .show_done = true},
        {.name = "Datebook",
         .kind = "datebook",
         .filter_value = "30",
         .sort_key = "when",
         .filter_expr = "",
         .columns = std::string(kDefaultColumns),
         .sections = "",
         .show_done = true},
        recently_done_view(),
        trash_view(),
    };

    // The condition looks for the "q:" marker that opens each sample question and that capturecard
    // types in front of a new one; changing the marker means changing all three.
    preset.rules = {
        {"Cards", "text~q:", ""},
    };

    // capturecard asks for both texts before it types anything, then enters the question and types
    // the answer between two {F5} keys. Replying "Capital of Peru?" gives the item text "Q:
    // Capital of Peru?". revealanswer shows the question in a box before it presses {F5}, so the
    // order of its lines is what keeps the answer back until the question has been read.
    preset.macros = {
        {"capturecard",
         source_lines({"{capturecard}", "{inputtext;Question;%question}",
                       "{inputtext;Answer;%answer}",
                       "n{type;Q: }{type;%question}{enter}{F5}{type;%answer}{F5}"}),
         ""},
        {"revealanswer",
         source_lines({"{revealanswer}", "{largebox;Question;#HIGHLIGHT_VALUE}", "{F5}"}), ""},
    };

    // Each card sits in exactly one of the exclusive learning stages; its value
    // is the number of review cycles it has been through.
    preset.items = {
        {.when = day(0, 9, 0),
         .value = 3,
         .text = "Q: What does ownership prevent in Rust?",
         .note = "It prevents multiple parts of a program from mutating or freeing the same value "
                 "without explicit coordination.",
         .recurrence = "",
         .categories = {"Cards", "Computing", "Review", "Cycle"},
         .priority = 3,
         .done = false},
        {.when = day(1, 9, 0),
         .value = 2,
         .text = "Q: Which SQL clause filters grouped results?",
         .note = "HAVING filters after grouping; WHERE filters rows before grouping.",
         .recurrence = "",
         .categories = {"Cards", "Computing", "Learning", "Cycle"},
         .priority = 3,
         .done = false},
        {.when = std::nullopt,
         .value = 0,
         .text = "Q: What does \u2018bonjour\u2019 mean?",
         .note = "Hello or good day in French.",
         .recurrence = "",
         .categories = {"Cards", "Languages", "New", "Cycle"},
         .priority = 3,
         .done = false},
        {.when = day(5, 9, 0),
         .value = 5,
         .text = "Q: In which year did the first transatlantic telegraph cable succeed?",
         .note = "A durable transatlantic cable entered service in 1866.",
         .recurrence = "",
         .categories = {"Cards", "History", "Review", "Cycle"},
         .priority = 3,
         .done = false},
        {.when = std::nullopt,
         .value = 0,
         .text = "Q: What is spaced repetition trying to optimize?",
         .note = "Review near the point of forgetting so that durable recall grows with less "
                 "total study time.",
         .recurrence = "",
         .categories = {"Cards", "New", "Cycle"},
         .priority = 3,
         .done = false},
    };
    return preset;
}

}  // namespace zq
