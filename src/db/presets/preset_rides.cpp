// The bicycle log: rides by type, bicycle, weather and route with their
// distances, and the maintenance the bicycles need.

#include "db/presets/preset_common.hpp"
#include "db/presets/preset_definition.hpp"

namespace zq {

using namespace preset_data;

// Builds the whole definition in memory and returns it by value; its parts refer to each other by
// plain category names. validate_preset looks up the names in numeric columns, rules and item
// lists with their exact case, so a renamed category has to change in all of them together. An
// item listing "distance" instead of "Distance" would be reported as a missing category.
PresetDefinition rides_preset() {
    PresetDefinition preset;
    // The dash is a universal character name, so this literal does not depend on the encoding the
    // source file is read in.
    preset.title = "Zelvor Quandrel \u2014 Bicycle Log";
    preset.description =
        "A cycling log for rides, bicycles, routes, conditions, distance totals, training, and "
        "maintenance.";

    // A parent has to stand above its children, because check_categories looks it up only among
    // the entries already passed: "Commute" is accepted since "Ride Type" comes first. The kind
    // must be "standard", "date" or "numeric". Distance has to stay numeric, as the
    // numeric[Distance] columns below ask for that kind and check_column_category refuses another.
    preset.categories = {
        {"Rides", std::nullopt, "standard", "ride:", false},
        {"Ride Type", std::nullopt, "standard", "", false},
        {"Commute", "Ride Type", "standard", "commute", false},
        {"Training", "Ride Type", "standard", "training,interval", false},
        {"Leisure", "Ride Type", "standard", "leisure,tour", false},
        {"Bicycles", std::nullopt, "standard", "", false},
        {"Road Bike", "Bicycles", "standard", "road bike", false},
        {"Touring Bike", "Bicycles", "standard", "touring bike", false},
        {"City Bike", "Bicycles", "standard", "city bike", false},
        {"Weather", std::nullopt, "standard", "", false},
        {"Clear", "Weather", "standard", "sunny,clear", false},
        {"Cloudy", "Weather", "standard", "cloudy,overcast", false},
        {"Rain", "Weather", "standard", "rain,wet", false},
        {"Routes", std::nullopt, "standard", "route:", false},
        {"River Loop", "Routes", "standard", "river loop", false},
        {"North Ridge", "Routes", "standard", "north ridge", false},
        {"Maintenance", std::nullopt, "standard", "service,replace,lubricate,maintenance", false},
        {"Distance", std::nullopt, "numeric", "", false},
    };

    // Each sort key must be one of the plain words in kPlainSortKeys or a reference to a category
    // of the right kind. The filter values and the names inside the sections are not compared with
    // the category list by check_views, so a renamed category must be followed up here by hand.
    // "Long Rides" narrows the rides with value>=50: of the sample distances 42.6, 11.8, 67.4 and
    // 24, only 67.4 reaches it. In "By Bicycle" each section is a label and a condition split by
    // "|", and the two-word names are quoted.
    preset.views = {
        {.name = "Ride Log",
         .kind = "category",
         .filter_value = "Rides",
         .sort_key = "when",
         .filter_expr = "",
         .columns = "item:45:Ride,categories:35:Bike / type / weather,when:20:Date,"
                    "numeric[Distance]:14:Distance km:sum::1:.:comma:minus:percent:right,"
                    "note:35:Notes",
         .sections = "",
         .show_done = true},
        {.name = "Training",
         .kind = "category",
         .filter_value = "Training",
         .sort_key = "when",
         .filter_expr = "",
         .columns = "item:48:Session,categories:32:Bike / route,when:20:Date,"
                    "numeric[Distance]:14:Distance km:sum::1:.:comma:minus:percent:right",
         .sections = "",
         .show_done = true},
        {.name = "Long Rides",
         .kind = "category",
         .filter_value = "Rides",
         .sort_key = "updated",
         .filter_expr = "value>=50",
         .columns = "item:48:Ride,categories:35:Bike / route,when:20:Date,"
                    "numeric[Distance]:14:Distance km:avg::1:.:comma:minus:value:right",
         .sections = "",
         .show_done = true},
        {.name = "By Bicycle",
         .kind = "category",
         .filter_value = "Rides",
         .sort_key = "manual",
         .filter_expr = "",
         .columns = "item:45:Ride,when:20:Date,"
                    "numeric[Distance]:14:Distance km:sum::1:.:comma:minus:percent:right,"
                    "categories:35:Type / weather",
         .sections = "Road bike|category='Road Bike';Touring bike|category='Touring Bike';"
                     "City bike|category='City Bike'",
         .show_done = true},
        {.name = "Maintenance",
         .kind = "category",
         .filter_value = "Maintenance",
         .sort_key = "when",
         .filter_expr = "",
         .columns = "item:52:Maintenance,categories:30:Bicycle,when:20:Due,priority:5:P,"
                    "note:40:Details",
         .sections = "",
         .show_done = false},
        {.name = "Datebook",
         .kind = "datebook",
         .filter_value = "30",
         .sort_key = "when",
         .filter_expr = "",
         .columns = std::string(kDefaultColumns),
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

    // Each entry holds a category, a condition and an action. check_rules wants the category among
    // those listed above and the condition readable by parse_filter. The words looked for are the
    // ones that the sample items and the two macros put at the start of their text.
    preset.rules = {
        {"Rides", "text~ride:", ""},
        {"Maintenance", "text~service or text~replace", ""},
    };

    // The first source line declares the macro's name, and check_preset_macro compares it with the
    // name field, so both must be renamed together. The prompt's reply is kept in a variable and
    // typed after a fixed prefix: answering "Hill loop" to logride gives "Ride: Hill loop", the
    // same form as the sample rides. The space at the end of the prefix keeps it apart from the
    // reply.
    preset.macros = {
        {"logride",
         source_lines(
             {"{logride}", "{inputtext;Ride summary;%ride}", "n{type;Ride: }{type;%ride}{enter}"}),
         ""},
        {"servicereminder",
         source_lines({"{servicereminder}", "{inputtext;What needs service?;%service}",
                       "n{type;Service }{type;%service}{enter}"}),
         ""},
    };

    // Dates are offsets passed to day, so the samples do not carry fixed calendar dates; the ones
    // with negative offsets are done and the ones with positive offsets are open. A ride carries a
    // value and lists Distance, which preset_item_numeric_category finds as the item's numeric
    // category. The maintenance items have neither a value nor a numeric category. Priorities must
    // stay within 1 through 5, and the chain at 1 and the lights at 2 differ from the rides at 3.
    preset.items = {
        {.when = day(-5, 6, 30),
         .value = 42.6,
         .text = "Ride: sunrise River Loop training",
         .note = "Steady endurance pace. Light headwind on the return leg; average speed "
                 "24.1 km/h.",
         .recurrence = "",
         .categories = {"Rides", "Training", "Road Bike", "River Loop", "Clear", "Distance"},
         .priority = 3,
         .done = true},
        {.when = day(-3, 8, 15),
         .value = 11.8,
         .text = "Ride: wet commute to the library",
         .note = "Low traffic and fresh brake pads worked well in the rain.",
         .recurrence = "",
         .categories = {"Rides", "Commute", "City Bike", "Rain", "Distance"},
         .priority = 3,
         .done = true},
        {.when = day(-1, 9, 0),
         .value = 67.4,
         .text = "Ride: North Ridge caf\u00e9 tour",
         .note = "Long rolling route with a steep final climb; carry an extra bottle next time.",
         .recurrence = "",
         .categories = {"Rides", "Leisure", "Touring Bike", "North Ridge", "Cloudy", "Distance"},
         .priority = 3,
         .done = true},
        {.when = day(2, 17, 30),
         .value = 24,
         .text = "Ride: short recovery spin on the River Loop",
         .note = "Keep the effort conversational and skip the hill repeats.",
         .recurrence = "",
         .categories = {"Rides", "Training", "Road Bike", "River Loop", "Clear", "Distance"},
         .priority = 3,
         .done = false},
        {.when = day(4, 10, 0),
         .value = std::nullopt,
         .text = "Replace touring bike chain",
         .note = "Chain checker is past 0.75; inspect the cassette at the same time.",
         .recurrence = "",
         .categories = {"Maintenance", "Touring Bike"},
         .priority = 1,
         .done = false},
        {.when = day(7, 18, 0),
         .value = std::nullopt,
         .text = "Service city bike lights",
         .note = "Clean charging contacts and test the rear mount.",
         .recurrence = "",
         .categories = {"Maintenance", "City Bike"},
         .priority = 2,
         .done = false},
    };
    return preset;
}

}  // namespace zq
