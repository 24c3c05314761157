// The recipe box: recipes filed by course, cuisine, diet and main ingredient,
// with favourites, quick meals and the number of servings.

#include "db/presets/preset_common.hpp"
#include "db/presets/preset_definition.hpp"

namespace zq {

using namespace preset_data;

namespace {

// The empty part between none and 0 has to keep both colons; dropping one would move each later
// part a place to the left. The brackets must hold the exact name of the numeric category below.
constexpr const char* kServingsColumn =
    "numeric[Servings]:10:Serves:none::0:.:none:minus:value:right";

// Every recipe note holds its ingredients and its method, an empty line between.
std::string recipe_note(std::string_view ingredients, std::string_view method) {
    // The copy gives the note its own storage to append to, as a string_view only refers to
    // characters held elsewhere.
    std::string note(ingredients);
    // Two line feeds make one empty line: "a" and "b" become "a\n\nb". A part that ended in a line
    // feed itself would widen the gap.
    note += "\n\n";
    note += method;
    return note;
}

}  // namespace

// Builds the recipe workspace from literals, with two helpers for what repeats: kServingsColumn
// for the views and recipe_note for the items. One recipe is reached by several views through the
// categories in its list, so the chickpea skillet names Main Dishes, Vegetarian, Quick and
// Favorites next to Recipes. Those names have to match the category rows letter for letter.
PresetDefinition recipes_preset() {
    PresetDefinition preset;
    preset.title = "Zelvor Quandrel \u2014 Recipe Box";
    preset.description =
        "A browseable cooking notebook organized by course, cuisine, dietary tags, ingredients, "
        "and favorites.";

    // The four courses are marked exclusive, and each sample recipe names exactly one of them.
    // Cuisines, diets and ingredients are not, so a recipe can list Vegetarian and Vegan together.
    // The phrases of Quick leave off the plural s, so that "20 minute" is also part of "20
    // minutes".
    preset.categories = {
        {"Recipes", std::nullopt, "standard", "recipe:", false},
        {"Course", std::nullopt, "standard", "", false},
        {"Breakfast", "Course", "standard", "", true},
        {"Main Dishes", "Course", "standard", "", true},
        {"Desserts", "Course", "standard", "", true},
        {"Drinks", "Course", "standard", "", true},
        {"Cuisine", std::nullopt, "standard", "", false},
        {"Mediterranean", "Cuisine", "standard", "", false},
        {"East Asian", "Cuisine", "standard", "", false},
        {"Northern European", "Cuisine", "standard", "", false},
        {"Diet", std::nullopt, "standard", "", false},
        {"Vegetarian", "Diet", "standard", "", false},
        {"Vegan", "Diet", "standard", "", false},
        {"Gluten Free", "Diet", "standard", "", false},
        {"Quick", std::nullopt, "standard", "quick,15 minute,20 minute", false},
        {"Favorites", std::nullopt, "standard", "favorite", false},
        {"Ingredients", std::nullopt, "standard", "", false},
        {"Beans", "Ingredients", "standard", "beans,chickpeas", false},
        {"Rice", "Ingredients", "standard", "rice", false},
        {"Fruit", "Ingredients", "standard", "apple,pear,lemon", false},
        {"Servings", std::nullopt, "numeric", "", false},
    };

    // A std::string is needed here because + cannot join a literal with a const char*.
    const std::string servings = kServingsColumn;
    // Six views append the servings column, and + adds no separator, so the literal before it has
    // to end in a comma. By Course filters on Recipes and leaves the split to its sections, one
    // for each course. The name 'Main Dishes' is quoted in its section filter because it contains
    // a space; the one-word courses need no quotes. A new course needs a category row and a
    // section of its own.
    preset.views = {
        {.name = "Recipe Box",
         .kind = "category",
         .filter_value = "Recipes",
         .sort_key = "manual",
         .filter_expr = "",
         .columns =
             "item:42:Recipe,categories:35:Course / cuisine,note:55:Ingredients and method," +
             servings,
         .sections = "",
         .show_done = true},
        {.name = "Favorites",
         .kind = "category",
         .filter_value = "Favorites",
         .sort_key = "manual",
         .filter_expr = "",
         .columns = "item:45:Favorite,categories:35:Tags,note:58:Recipe," + servings,
         .sections = "",
         .show_done = true},
        {.name = "Main Dishes",
         .kind = "category",
         .filter_value = "Main Dishes",
         .sort_key = "manual",
         .filter_expr = "",
         .columns = "item:45:Main dish,categories:35:Tags,note:58:Recipe," + servings,
         .sections = "",
         .show_done = true},
        {.name = "Quick Meals",
         .kind = "category",
         .filter_value = "Quick",
         .sort_key = "manual",
         .filter_expr = "",
         .columns = "item:45:Recipe,categories:35:Tags,note:58:Method," + servings,
         .sections = "",
         .show_done = true},
        {.name = "Vegetarian",
         .kind = "category",
         .filter_value = "Vegetarian",
         .sort_key = "manual",
         .filter_expr = "",
         .columns = "item:45:Recipe,categories:35:Tags,note:58:Recipe," + servings,
         .sections = "",
         .show_done = true},
        {.name = "By Course",
         .kind = "category",
         .filter_value = "Recipes",
         .sort_key = "manual",
         .filter_expr = "",
         .columns = "item:45:Recipe,categories:35:Tags," + servings,
         .sections = "Breakfast|category=Breakfast;Main dishes|category='Main Dishes';"
                     "Desserts|category=Desserts;Drinks|category=Drinks",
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

    // The second condition looks in the note, where the cooking time is written. The skillet and
    // the rice bowl both end in "About 20 minutes." and fit it; the pear cups and the citrus
    // cooler give no time, so they depend on Quick in their own lists. The overnight jars have
    // neither.
    preset.rules = {
        {"Recipes", "text~recipe:", ""},
        {"Quick", "note~minutes", ""},
    };

    // The last string of newrecipe is two adjacent literals with no comma between them, so they
    // form one macro line; a comma there would make source_lines put a line feed in the middle.
    // The headings Ingredients: and Method: match the labels of the sample notes. The cookingnote
    // prefix leaves out the phrase recipe:, so its entries do not carry the match text of Recipes.
    preset.macros = {
        {"newrecipe",
         source_lines({"{newrecipe}", "{inputtext;Recipe name;%name}",
                       "n{type;Recipe: }{type;%name}{enter}{F5}{type;Ingredients:}{enter;2}"
                       "{type;Method:}{enter;2}{type;Notes:}{F5}"}),
         ""},
        {"cookingnote",
         source_lines({"{cookingnote}", "{inputtext;What did you learn while cooking?;%note}",
                       "n{type;Kitchen note: }{type;%note}{enter}"}),
         ""},
    };

    // The value is the number of servings, and each list includes Servings to receive it: the
    // skillet's 3 goes there because the ten other categories it names are all standard. A recipe
    // added without Servings would have no numeric category for its number. No item has a date, so
    // the recipes do not depend on the day the preset is applied.
    preset.items = {
        {.when = std::nullopt,
         .value = 3,
         .text = "Recipe: Lemon chickpea skillet",
         .note = recipe_note(
             "Ingredients: chickpeas, spinach, lemon, garlic, olive oil, cumin.",
             "Method: Warm garlic and cumin in oil, fold in chickpeas and spinach, then finish "
             "with lemon. About 20 minutes."),
         .recurrence = "",
         .categories = {"Recipes", "Main Dishes", "Mediterranean", "Vegetarian", "Vegan",
                        "Gluten Free", "Beans", "Fruit", "Quick", "Favorites", "Servings"},
         .priority = 3,
         .done = false},
        {.when = std::nullopt,
         .value = 2,
         .text = "Recipe: Ginger mushroom rice bowl",
         .note = recipe_note(
             "Ingredients: cooked rice, mushrooms, ginger, scallions, tamari, sesame oil.",
             "Method: Brown mushrooms well, add ginger and tamari, and serve over hot rice. "
             "About 20 minutes."),
         .recurrence = "",
         .categories = {"Recipes", "Main Dishes", "East Asian", "Vegetarian", "Vegan", "Rice",
                        "Quick", "Servings"},
         .priority = 3,
         .done = false},
        {.when = std::nullopt,
         .value = 4,
         .text = "Recipe: Apple oat breakfast jars",
         .note = recipe_note(
             "Ingredients: rolled oats, grated apple, yogurt or oat milk, cinnamon, toasted "
             "seeds.",
             "Method: Mix in jars and chill overnight."),
         .recurrence = "",
         .categories = {"Recipes", "Breakfast", "Northern European", "Vegetarian", "Fruit",
                        "Servings"},
         .priority = 3,
         .done = false},
        {.when = std::nullopt,
         .value = 2,
         .text = "Recipe: Pear and cocoa cups",
         .note = recipe_note("Ingredients: ripe pear, cocoa, thick yogurt, toasted hazelnuts.",
                             "Method: Layer diced pear with cocoa yogurt and finish with nuts."),
         .recurrence = "",
         .categories = {"Recipes", "Desserts", "Vegetarian", "Fruit", "Quick", "Servings"},
         .priority = 3,
         .done = false},
        {.when = std::nullopt,
         .value = 4,
         .text = "Recipe: Rosemary citrus cooler",
         .note = recipe_note(
             "Ingredients: orange, lemon, rosemary, sparkling water, ice.",
             "Method: Muddle one rosemary sprig with citrus juice, strain, and top with "
             "sparkling water."),
         .recurrence = "",
         .categories = {"Recipes", "Drinks", "Vegan", "Gluten Free", "Fruit", "Quick", "Servings"},
         .priority = 3,
         .done = false},
    };
    return preset;
}

}  // namespace zq
