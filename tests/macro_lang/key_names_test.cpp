/*
 * Checks the mapping between keys and their macro text in both directions. Tables cover reading
 * names and bindings and writing keys, along with names that are no key and keys that have no text
 * of their own. The last two tests close the circle: a key is written by key_event_to_macro_text,
 * read_back parses that text as a macro body, and the same key must come out. Keys whose written
 * text drops a modifier are kept out of the generated lists, since they could not come back equal.
 */
#include "macro_lang/key_names.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "macro_lang/macro_source.hpp"

namespace zq {

// Lies outside the unnamed namespace, beside KeyPress, so that GoogleTest finds it by
// argument-dependent lookup. The numbers tell apart keys that share a text, such as BackTab with
// and without Ctrl, which are both {ShfTAB}.
void PrintTo(const KeyPress& key, std::ostream* out) {
    *out << key_event_to_macro_text(key) << " (code " << static_cast<int>(key.code)
         << ", modifiers " << static_cast<int>(key.modifiers) << ")";
}

namespace {

KeyPress named(KeyCode code, std::uint8_t mods = 0) { return KeyPress::named(code, mods); }
KeyPress fkey(std::uint8_t n, std::uint8_t mods = 0) { return KeyPress::function(n, mods); }
KeyPress ch(char32_t c, std::uint8_t mods = 0) { return KeyPress::character_key(c, mods); }

TEST(KeyNames, ReadNamesInsideBraces) {
    const std::vector<std::pair<std::string, KeyPress>> cases = {
        {"BS", named(KeyCode::Backspace)},       {"enter", named(KeyCode::Enter)},
        {"LEFT", named(KeyCode::Left)},          {"Right", named(KeyCode::Right)},
        {"UP", named(KeyCode::Up)},              {"DOWN", named(KeyCode::Down)},
        {"HOME", named(KeyCode::Home)},          {"END", named(KeyCode::End)},
        {"PGUP", named(KeyCode::PageUp)},        {"PGDN", named(KeyCode::PageDown)},
        {"TAB", named(KeyCode::Tab)},            {"DEL", named(KeyCode::Delete)},
        {"INS", named(KeyCode::Insert)},         {"ESC", named(KeyCode::Esc)},
        {"ctlleft", named(KeyCode::Left, kControl)},
        {"SHFTAB", named(KeyCode::BackTab, kShift)},
        {"SHFUP", named(KeyCode::Up, kShift)},   {"ALTESC", named(KeyCode::Esc, kAlt)},
        {"F0", fkey(0)},                         {"f12", fkey(12)},
        {"F255", fkey(255)},                     {"F+7", fkey(7)},
        {"CTLF5", fkey(5, kControl)},            {"a", ch(U'a')},
        {"A", ch(U'a')},                         {"ctla", ch(U'a', kControl)},
        {"ALTX", ch(U'x', kAlt)},                {"{", ch(U'{')},
        {"1", ch(U'1')},                         {"\u00e9", ch(U'\u00c9')},
    };
    for (const auto& [name, key] : cases) {
        auto parsed = parse_key_name(name);
        ASSERT_TRUE(parsed.has_value()) << name;
        EXPECT_EQ(*parsed, key) << name;
    }
}

TEST(KeyNames, OtherNamesAreNotKeys) {
    for (std::string name : {"", "F", "F256", "F-1", "F+", "FIND", "FOR", "CTLF", "CTL", "CTLCTLA",
                             "IF", "LET", "SS", "\u00df", "UNKNOWN", "CTLSHFTAB"}) {
        EXPECT_FALSE(parse_key_name(name).has_value()) << name;
    }
}

// The braces are optional and spaces around the binding are ignored. An error quotes the text
// without those outer spaces but with its braces.
TEST(KeyNames, ReadKeyBindings) {
    EXPECT_EQ(*parse_key_binding("{F5}"), fkey(5));
    EXPECT_EQ(*parse_key_binding(" F5 "), fkey(5));
    EXPECT_EQ(*parse_key_binding("ctla"), ch(U'a', kControl));
    EXPECT_EQ(*parse_key_binding("{CtlLEFT}"), named(KeyCode::Left, kControl));
    EXPECT_EQ(parse_key_binding("").error().message(),
              "unsupported macro key binding \u201c\u201d");
    EXPECT_EQ(parse_key_binding("  {F300} ").error().message(),
              "unsupported macro key binding \u201c{F300}\u201d");
    EXPECT_EQ(parse_key_binding("{}").error().message(),
              "unsupported macro key binding \u201c{}\u201d");
}

// At most one prefix is written, with Ctrl before Alt before Shift, so Left with all three is
// {CtlLEFT}. A shifted character is just the character. "{" needs braces of its own because it
// would otherwise open a command. The modifier 8 is none of the three: it turns a character into
// {UNKNOWN}, but Delete still gives {DEL}.
TEST(KeyNames, WriteKeysAsMacroText) {
    const std::vector<std::pair<KeyPress, std::string>> cases = {
        {ch(U'a'), "a"},
        {ch(U'A', kShift), "A"},
        {ch(U'\u00e9'), "\u00e9"},
        {ch(U'}'), "}"},
        {ch(U'{'), "{{}"},
        {ch(U'{', kShift), "{{}"},
        {ch(U'x', kAlt), "{AltX}"},
        {ch(U'a', kControl), "{CtlA}"},
        {ch(U'x', kControl | kAlt), "{CtlX}"},
        {ch(U'1', kControl), "{Ctl1}"},
        {ch(U'a', 8), "{UNKNOWN}"},
        {ch(U'a', kShift | 8), "{UNKNOWN}"},
        {named(KeyCode::Up, kShift), "{ShfUP}"},
        {named(KeyCode::Left, kControl), "{CtlLEFT}"},
        {named(KeyCode::Left, kControl | kAlt | kShift), "{CtlLEFT}"},
        {named(KeyCode::Enter, kAlt | kShift), "{AltENTER}"},
        {fkey(5, kControl), "{CtlF5}"},
        {fkey(12), "{F12}"},
        {named(KeyCode::BackTab), "{ShfTAB}"},
        {named(KeyCode::BackTab, kControl), "{ShfTAB}"},
        {named(KeyCode::Other, kControl), "{UNKNOWN}"},
        {named(KeyCode::Backspace), "{BS}"},
        {named(KeyCode::PageDown), "{PGDN}"},
        {named(KeyCode::Delete, 8), "{DEL}"},
    };
    for (const auto& [key, text] : cases) EXPECT_EQ(key_event_to_macro_text(key), text) << text;
}

// Every key with a name, with no modifier or one of the three.
std::vector<KeyPress> every_named_key() {
    std::vector<KeyPress> keys;
    const KeyCode codes[] = {KeyCode::Backspace, KeyCode::Enter, KeyCode::Left,   KeyCode::Right,
                             KeyCode::Up,        KeyCode::Down,  KeyCode::Home,   KeyCode::End,
                             KeyCode::PageUp,    KeyCode::PageDown, KeyCode::Tab, KeyCode::Delete,
                             KeyCode::Insert,    KeyCode::Esc};
    // No modifier, then each of the three alone. Combinations are left out because only one prefix
    // is written, so the others would be lost on the way back.
    for (std::uint8_t modifiers : {0, 1, 2, 4}) {
        for (KeyCode code : codes) {
            // Shift+Tab is written as {ShfTAB}, the name of BackTab.
            if (code != KeyCode::Tab || modifiers != kShift) keys.push_back(named(code, modifiers));
        }
        for (int n = 0; n <= 255; ++n) {
            keys.push_back(fkey(static_cast<std::uint8_t>(n), modifiers));
        }
        // A shifted character is written without a prefix and would read back with no modifier, so
        // it cannot be in this list.
        if (modifiers != kShift) {
            for (char32_t c : {U'a', U'z', U'0', U'{', U'\u00c9', U'\u4e2d'}) {
                keys.push_back(ch(c, modifiers));
            }
        }
    }
    // {ShfTAB} reads back as BackTab with Shift, so this is the only form of BackTab that returns
    // unchanged.
    keys.push_back(named(KeyCode::BackTab, kShift));
    keys.push_back(ch(U'}'));
    return keys;
}

// The key that a piece of macro text types when it is the whole body of a macro.
std::optional<KeyPress> read_back(const std::string& text) {
    auto program = parse_macro_source("{m}" + text);
    // The leading {m} names the macro and is not part of its body. Text that gives no token or
    // several does not stand for one key, and the empty result then compares unequal to the
    // expected key.
    if (!program.ok() || program->tokens.size() != 1) return std::nullopt;
    // A bare character such as "a" arrives as a literal, while {CtlA} arrives as a command whose
    // name is looked up like any key name.
    if (const auto* literal = std::get_if<MacroLiteral>(&program->tokens[0])) {
        return ch(literal->character);
    }
    const auto& command = std::get<MacroCommand>(program->tokens[0]);
    if (!command.args.empty()) return std::nullopt;
    return parse_key_name(command.name);
}

TEST(KeyNames, WrittenKeysReadBackAsTheSameKey) {
    for (const KeyPress& key : every_named_key()) {
        std::string text = key_event_to_macro_text(key);
        EXPECT_EQ(read_back(text), key) << text;
    }
}

TEST(KeyNames, EveryKeyNameReadsBackFromItsWrittenText) {
    std::vector<std::string> names = {"BS",   "ENTER", "LEFT", "RIGHT", "UP",  "DOWN", "HOME",
                                      "END",  "PGUP",  "PGDN", "TAB",   "DEL", "INS",  "ESC",
                                      "SHFTAB", "a",   "{",    "7"};
    for (int n = 0; n <= 255; ++n) names.push_back("F" + std::to_string(n));
    // The size is fixed before the loop appends to the same list. Testing against names.size()
    // would add prefixes to names that already have one, without end.
    const std::size_t plain = names.size();
    for (std::size_t i = 0; i < plain; ++i) {
        // SHFTAB already carries a prefix, and names with two are not keys.
        if (names[i] == "SHFTAB") continue;
        for (std::string prefix : {"CTL", "ALT", "SHF"}) {
            // A shifted character is written as the character itself.
            if (prefix == "SHF" && names[i].size() == 1) continue;
            names.push_back(prefix + names[i]);
        }
    }
    for (const auto& name : names) {
        auto key = parse_key_name(name);
        ASSERT_TRUE(key.has_value()) << name;
        std::string text = key_event_to_macro_text(*key);
        // The keys are compared, not the spellings: the name "{" is written as {{} and must still
        // give the same key.
        EXPECT_EQ(read_back(text), key) << name << " -> " << text;
    }
}

}  // namespace
}  // namespace zq
