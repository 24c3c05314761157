#pragma once

#include <string>
#include <variant>
#include <vector>

#include "macro_lang/key_press.hpp"

namespace zq {

// One entry of a macro menu: the text shown and the label it jumps to (lower-cased).
struct MenuChoice {
    std::string label;
    std::string target;
    bool operator==(const MenuChoice&) const = default;
};

// What an input prompt asks for; the numbers are the ones the host was told.
enum class MacroInputKind { Text = 0, Category = 1, File = 2 };

// What one step of a macro run asks of its host.
struct MacroRequest {
    // Type this key (the runner does not wait).
    struct Key {
        KeyPress key;
        bool operator==(const Key&) const = default;
    };
    // Ask for a line of text and store it in the variable (the runner waits).
    struct Input {
        std::string prompt;
        std::string variable;  // as written in the macro
        MacroInputKind kind = MacroInputKind::Text;
        bool operator==(const Input&) const = default;
    };
    // Show a menu; the chosen entry's target becomes the next instruction (waits).
    struct Menu {
        std::string title;
        std::string prompt;
        std::vector<MenuChoice> choices;
        bool operator==(const Menu&) const = default;
    };
    // Show a message box until the user dismisses it (waits).
    struct Box {
        std::string title;
        std::string message;
        bool operator==(const Box&) const = default;
    };
    // Read one key into the variable (waits).
    struct GetKey {
        std::string variable;  // as written in the macro
        bool operator==(const GetKey&) const = default;
    };
    // Jump to the label when a key was typed while the macro ran (waits).
    struct IfKey {
        std::string label;  // as written in the macro
        bool operator==(const IfKey&) const = default;
    };
    // Select the form field of that name (the runner does not wait).
    struct Selection {
        std::string name;
        bool operator==(const Selection&) const = default;
    };
    // The run has no frame left.
    struct Finished {
        bool operator==(const Finished&) const = default;
    };

    using Variant = std::variant<Key, Input, Menu, Box, GetKey, IfKey, Selection, Finished>;
    Variant value;

    template <typename T>
    bool is() const {
        return std::holds_alternative<T>(value);
    }
    template <typename T>
    const T* get_if() const {
        return std::get_if<T>(&value);
    }

    bool operator==(const MacroRequest&) const = default;
};

}  // namespace zq
