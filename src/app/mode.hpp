#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "app/editor/edit_buffer.hpp"
#include "app/prerequisite_candidates.hpp"
#include "db/item_rows.hpp"
#include "db/settings_form_kind.hpp"
#include "macro_lang/macro_request.hpp"
#include "model/kinds.hpp"
#include "model/records.hpp"

namespace zq {

// What the text of an editor box is for; committing the box acts on it.
struct EditorPurpose {
    struct NewItem {
        bool operator==(const NewItem&) const = default;
    };
    struct EditText {
        std::int64_t item_id = 0;
        bool operator==(const EditText&) const = default;
    };
    struct Note {
        std::int64_t item_id = 0;
        bool operator==(const Note&) const = default;
    };
    struct Search {
        bool operator==(const Search&) const = default;
    };
    struct MacroSource {
        std::optional<std::int64_t> macro_id;  // none for a new macro
        bool operator==(const MacroSource&) const = default;
    };
    struct MacroKeyBinding {
        MacroKeyBinding() = default;
        explicit MacroKeyBinding(std::int64_t id, std::string name = {}, std::string source = {})
            : macro_id(id), macro_name(std::move(name)), macro_source(std::move(source)) {}
        std::int64_t macro_id = 0;
        // What saving needs when the macro was deleted while the box was open.
        std::string macro_name;
        std::string macro_source;
        bool operator==(const MacroKeyBinding&) const = default;
    };
    struct MacroInput {
        std::string variable;  // receives the text
        bool operator==(const MacroInput&) const = default;
    };
    struct CategoryValue {
        std::int64_t item_id = 0;
        std::int64_t category_id = 0;
        CategoryKind kind = CategoryKind::Standard;
        bool operator==(const CategoryValue&) const = default;
    };

    using Variant = std::variant<NewItem, EditText, Note, Search, MacroSource, MacroKeyBinding,
                                 MacroInput, CategoryValue>;
    Variant value;

    template <typename T>
    bool is() const {
        return std::holds_alternative<T>(value);
    }
    template <typename T>
    const T* get_if() const {
        return std::get_if<T>(&value);
    }
    bool operator==(const EditorPurpose&) const = default;
};

// The generic form: one text per row, in the row-label order of its kind.
struct SettingsForm {
    SettingsFormKind kind = SettingsFormKind::Category;
    std::optional<std::int64_t> target_id;  // the category or view edited; none when new
    std::vector<std::string> fields;
    std::size_t selected = 0;
    bool operator==(const SettingsForm&) const = default;
};

// The row labels of a form kind, exactly as the forms show them.
const std::vector<std::string>& settings_form_labels(SettingsFormKind kind);

// The destructive action waiting for a yes in the confirmation box.
struct ConfirmAction {
    struct DeleteView {
        std::int64_t view_id = 0;
        bool operator==(const DeleteView&) const = default;
    };
    struct DeleteCategory {
        std::int64_t category_id = 0;
        bool operator==(const DeleteCategory&) const = default;
    };
    struct EmptyTrash {
        bool operator==(const EmptyTrash&) const = default;
    };
    struct DeleteItems {
        std::vector<std::int64_t> item_ids;
        bool operator==(const DeleteItems&) const = default;
    };
    struct DeleteMacro {
        std::int64_t macro_id = 0;
        bool operator==(const DeleteMacro&) const = default;
    };

    using Variant = std::variant<DeleteView, DeleteCategory, EmptyTrash, DeleteItems, DeleteMacro>;
    Variant value;

    template <typename T>
    bool is() const {
        return std::holds_alternative<T>(value);
    }
    template <typename T>
    const T* get_if() const {
        return std::get_if<T>(&value);
    }
    bool operator==(const ConfirmAction&) const = default;
};

// The scopes of the rule-execution screen, by index.
enum class UtilitiesScope : std::uint8_t {
    CurrentItem = 0,
    MarkedItems = 1,
    CurrentSection = 2,
    CurrentView = 3,
    WholeDocument = 4,
};
inline constexpr std::size_t kUtilitiesScopeCount = 5;

// One (label, value) entry of a settings row's choice list.
struct FormChoice {
    std::string label;
    std::string value;
    bool operator==(const FormChoice&) const = default;
};

// The screen mode with the data of its overlay. A plain value: it is replaced
// whole and copied into the saved modes.
struct Mode {
    // The item list of the current view.
    struct View {
        bool operator==(const View&) const = default;
    };
    struct Help {
        bool operator==(const Help&) const = default;
    };
    struct Editor {
        EditorPurpose purpose;
        std::string title;
        EditBuffer buffer;
        bool multiline = false;
        bool operator==(const Editor& other) const {
            return purpose == other.purpose && title == other.title &&
                   buffer.text() == other.buffer.text() &&
                   buffer.cursor() == other.buffer.cursor() && multiline == other.multiline;
        }
    };
    // Priority, when, alarm and recurrence texts of one item.
    struct ItemForm {
        std::int64_t item_id = 0;
        std::array<std::string, 4> fields;
        std::size_t selected = 0;
        bool operator==(const ItemForm&) const = default;
    };
    struct SettingsForm {
        zq::SettingsForm form;
        bool operator==(const SettingsForm&) const = default;
    };
    struct Prerequisites {
        std::int64_t item_id = 0;
        PrerequisiteCandidates candidates;
        std::size_t selected = 0;
        bool operator==(const Prerequisites&) const = default;
    };
    struct AssignCategories {
        // The item it was opened for; none: the current item.
        std::optional<std::int64_t> item_id;
        bool operator==(const AssignCategories&) const = default;
    };
    struct ViewManager {
        bool operator==(const ViewManager&) const = default;
    };
    struct CategoryManager {
        bool operator==(const CategoryManager&) const = default;
    };
    struct Menu {
        bool operator==(const Menu&) const = default;
    };
    struct Utilities {
        std::size_t scope = 0;  // a UtilitiesScope index
        bool operator==(const Utilities&) const = default;
    };
    struct RuleConflicts {
        bool operator==(const RuleConflicts&) const = default;
    };
    struct Confirm {
        std::string question;
        ConfirmAction action;
        bool operator==(const Confirm&) const = default;
    };
    // The choice list of one settings-form row; the form waits unchanged.
    struct Choose {
        zq::SettingsForm form;
        std::vector<FormChoice> choices;
        std::size_t selected = 0;
        bool operator==(const Choose&) const = default;
    };
    struct MacroManager {
        bool operator==(const MacroManager&) const = default;
    };
    struct MacroMenu {
        std::string title;
        std::string prompt;
        std::vector<MenuChoice> choices;
        std::size_t selected = 0;
        bool operator==(const MacroMenu&) const = default;
    };
    struct MacroBox {
        std::string title;
        std::string message;
        bool operator==(const MacroBox&) const = default;
    };
    struct MacroGetKey {
        std::string variable;
        bool operator==(const MacroGetKey&) const = default;
    };

    // The 18 screens, in their fixed order.
    using Variant =
        std::variant<View, Help, Editor, ItemForm, SettingsForm, Prerequisites, AssignCategories,
                     ViewManager, CategoryManager, Menu, Utilities, RuleConflicts, Confirm, Choose,
                     MacroManager, MacroMenu, MacroBox, MacroGetKey>;
    Variant value;

    Mode() = default;
    template <typename T>
    requires std::is_constructible_v<Variant, T&&> &&
        (!std::is_same_v<std::remove_cvref_t<T>, Mode>)Mode(T&& screen)
        : value(std::forward<T>(screen)) {}

    template <typename T>
    bool is() const {
        return std::holds_alternative<T>(value);
    }
    template <typename T>
    T* get_if() {
        return std::get_if<T>(&value);
    }
    template <typename T>
    const T* get_if() const {
        return std::get_if<T>(&value);
    }
    std::size_t index() const { return value.index(); }
    bool operator==(const Mode&) const = default;
};

// The screens a running macro opens for its questions (menu, box, key prompt).
inline bool is_macro_screen(const Mode& mode) {
    return mode.is<Mode::MacroMenu>() || mode.is<Mode::MacroBox>() || mode.is<Mode::MacroGetKey>();
}

// The names of the item form's four fields, in field order.
inline constexpr std::array<std::string_view, 4> kItemFormFieldNames{"Priority", "When", "Alarm",
                                                                     "Recurrence"};

}  // namespace zq
