// The account desk: accounts with their contacts, a sales pipeline, activities,
// issues, expenses and a status report.

#include "db/presets/preset_common.hpp"
#include "db/presets/preset_definition.hpp"

namespace zq {

using namespace preset_data;

// Fills a fresh definition with literal rows and returns it by value. Views, rules and items point
// at categories by name alone, so a renamed category also has to change in the view filters, the
// numeric[...] column, the section filters, the rules and the item lists. A category row has to
// stand after its parent's row, as Brightfen Analytics does after Accounts. Where a parent has
// children, the items name a child and not the parent: the inventory workshop lists Qualified, not
// Pipeline.
PresetDefinition accounts_preset() {
    PresetDefinition preset;
    preset.title = "Zelvor Quandrel \u2014 Account Desk";
    preset.description =
        "A relationship workspace for accounts, opportunities, issues, activities, expenses, and "
        "status reporting.";

    // The two firms are made up; each files by the first word of its name.
    preset.categories = {
        {"Accounts", std::nullopt, "standard", "account:", false},
        {"Brightfen Analytics", "Accounts", "standard", "brightfen", false},
        {"Quillmere Books", "Accounts", "standard", "quillmere", false},
        {"Contacts", std::nullopt, "standard", "contact:", false},
        {"Pipeline", std::nullopt, "standard", "opportunity:", false},
        {"Prospect", "Pipeline", "standard", "", true},
        {"Qualified", "Pipeline", "standard", "", true},
        {"Proposal", "Pipeline", "standard", "proposal", true},
        {"Customer", "Pipeline", "standard", "", true},
        {"Activities", std::nullopt, "standard", "", false},
        {"Calls", "Activities", "standard", "call,phone", false},
        {"Meetings", "Activities", "standard", "meet,meeting", false},
        {"Follow-ups", "Activities", "standard", "follow up,follow-up", false},
        {"Issues", std::nullopt, "standard", "issue:", false},
        {"Open Issue", "Issues", "standard", "", true},
        {"Waiting", "Issues", "standard", "waiting", true},
        {"Resolved", "Issues", "standard", "resolved", true},
        {"Expenses", std::nullopt, "numeric", "expense:", false},
        {"Status Report", std::nullopt, "standard", "status:", false},
    };

    // Commas separate columns, colons the parts of a column, semicolons the sections, and a bar
    // ends a section's heading, so new headings have to avoid these characters. The Expenses
    // amount column writes the word comma for the same reason: the character itself would start
    // another column. Its two literals join without a gap, so the colon that closes the first has
    // to stay. The Status Report sections meet between 2 and 3: priority 2 falls under Urgent,
    // priority 3 under Routine, and no priority from 1 to 5 is left out.
    preset.views = {
        {.name = "All Items",
         .kind = "list",
         .filter_value = "",
         .sort_key = "updated",
         .filter_expr = "",
         .columns = std::string(kDefaultColumns),
         .sections = "",
         .show_done = true},
        {.name = "Accounts",
         .kind = "category",
         .filter_value = "Accounts",
         .sort_key = "manual",
         .filter_expr = "",
         .columns = "item:36:Account,note:42:Profile,categories:28:Filed under",
         .sections = "",
         .show_done = true},
        {.name = "Pipeline",
         .kind = "category",
         .filter_value = "Pipeline",
         .sort_key = "priority",
         .filter_expr = "",
         .columns = "item:42:Opportunity,categories:30:Stage,when:20:Next action,priority:5:P",
         .sections = "Prospects|category=Prospect;Qualified|category=Qualified;"
                     "Proposals|category=Proposal;Customers|category=Customer",
         .show_done = false},
        {.name = "Open Issues",
         .kind = "category",
         .filter_value = "Issues",
         .sort_key = "priority",
         .filter_expr = "not category=Resolved",
         .columns = "item:48:Issue,categories:28:Account / state,when:20:Due,priority:5:P",
         .sections = "",
         .show_done = false},
        {.name = "Calls and Meetings",
         .kind = "category",
         .filter_value = "Activities",
         .sort_key = "when",
         .filter_expr = "",
         .columns = "item:48:Activity,categories:28:Account / type,when:20:When,priority:5:P",
         .sections = "",
         .show_done = false},
        {.name = "Expenses",
         .kind = "category",
         .filter_value = "Expenses",
         .sort_key = "updated",
         .filter_expr = "",
         .columns = "item:42:Expense,categories:28:Account,numeric[Expenses]:14:Amount:sum:$:2:.:"
                    "comma:parentheses:percent:right,note:30:Details",
         .sections = "",
         .show_done = true},
        {.name = "Status Report",
         .kind = "category",
         .filter_value = "Status Report",
         .sort_key = "priority",
         .filter_expr = "",
         .columns = "item:48:Status item,categories:28:Account,when:20:When,priority:5:P",
         .sections = "Urgent|priority<=2;Routine|priority>2",
         .show_done = true},
        recently_done_view(),
        trash_view(),
    };

    // The first condition needs both of its parts. The sample call about pilot measurements has
    // priority 1 and is not done, so it fits although its own list does not name Status Report;
    // the approved pilot scope has priority 2, does not fit, and names Status Report itself.
    preset.rules = {
        {"Status Report", "priority=1 and open", ""},
        {"Follow-ups", "text~follow-up", ""},
    };

    // The first line of a source repeats the macro's name in braces, so both change together. The
    // prompt's answer goes into %name and is typed after a fixed prefix: the answer Orchid gives
    // "Account: Orchid" from the first macro and "Call Orchid" from the second. The prefixes
    // correspond to the match phrases account: and call of the categories Accounts and Calls, so a
    // new phrase there needs a new prefix here.
    preset.macros = {
        {"captureaccount",
         source_lines({"{captureaccount}", "{inputtext;Company or account name;%name}",
                       "n{type;Account: }{type;%name}{enter}"}),
         ""},
        {"capturecall",
         source_lines({"{capturecall}", "{inputtext;Who should you call?;%name}",
                       "n{type;Call }{type;%name}{enter}"}),
         ""},
    };

    // The contact at the first firm, Tamsin Okoro, is made up.
    preset.items = {
        {.when = std::nullopt,
         .value = std::nullopt,
         .text = "Account: Brightfen Analytics",
         .note = "Renewable-energy analytics team. Primary contact: Tamsin Okoro. Current "
                 "objective: replace the weekly spreadsheet handoff.",
         .recurrence = "",
         .categories = {"Brightfen Analytics", "Customer"},
         .priority = 3,
         .done = false},
        {.when = std::nullopt,
         .value = std::nullopt,
         .text = "Contact: Tamsin Okoro \u2014 Operations Director",
         .note = "Brightfen Analytics. Prefers concise email follow-ups after calls.",
         .recurrence = "",
         .categories = {"Contacts", "Brightfen Analytics"},
         .priority = 3,
         .done = false},
        {.when = day(3, 10, 0),
         .value = std::nullopt,
         .text = "Opportunity: Quillmere Books inventory workshop",
         .note = "Discovery found duplicate stock counts across three locations.",
         .recurrence = "",
         .categories = {"Quillmere Books", "Qualified"},
         .priority = 2,
         .done = false},
        {.when = day(1, 14, 0),
         .value = std::nullopt,
         .text = "Call Tamsin about pilot measurements",
         .note = "Confirm which dashboard measures belong in the two-week pilot.",
         .recurrence = "",
         .categories = {"Brightfen Analytics", "Calls"},
         .priority = 1,
         .done = false},
        {.when = day(2, 9, 30),
         .value = std::nullopt,
         .text = "Issue: Quillmere export omits back-ordered titles",
         .note = "Waiting for a sanitized export that reproduces the missing rows.",
         .recurrence = "",
         .categories = {"Quillmere Books", "Waiting"},
         .priority = 1,
         .done = false},
        {.when = std::nullopt,
         .value = 46.8,
         .text = "Expense: train to Brightfen workshop",
         .note = "Return fare for the discovery workshop.",
         .recurrence = "",
         .categories = {"Brightfen Analytics", "Expenses"},
         .priority = 3,
         .done = true},
        {.when = std::nullopt,
         .value = std::nullopt,
         .text = "Status: Brightfen pilot scope approved",
         .note = "The pilot will cover intake latency, exception volume, and operator time.",
         .recurrence = "",
         .categories = {"Brightfen Analytics", "Status Report"},
         .priority = 2,
         .done = false},
    };
    // The items hold day offsets instead of calendar dates, so the examples stay current: with the
    // preset applied on the 10th, day(3, 10, 0) means the 13th at 10:00. The train fare's 46.8
    // belongs to Expenses, the one numeric category in that item's list, even though Brightfen
    // Analytics comes first.
    return preset;
}

}  // namespace zq
