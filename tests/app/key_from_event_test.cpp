/*
 * Checks the values that the session's key handling rests on: the translation of terminal key
 * events into KeyPress records, and the modes that say which screen is open. The first test
 * compares translated events with expected records, and the second pins the order of the variants
 * and the independence of copies.
 */
#include "app/key_from_event.hpp"

#include <gtest/gtest.h>

#include "app/mode.hpp"

namespace zq {
namespace {

TEST(KeyFromEvent, OneKeyRecordForTheSession) {
    using tui::KeyEvent;
    using tui::Modifiers;
    struct Case {
        KeyEvent event;
        KeyPress key;
    };
    // Characters, function keys and named keys each appear with and without modifiers, which must
    // come through unchanged, also when two are combined.
    const Case cases[] = {
        {KeyEvent::of_char(U'q'), KeyPress::character_key(U'q')},
        {KeyEvent::of_char(U'é', Modifiers::kAlt), KeyPress::character_key(U'é', kAlt)},
        {KeyEvent::of_char(U's', Modifiers::kControl), KeyPress::character_key(U's', kControl)},
        {KeyEvent::function_key(5), KeyPress::function(5)},
        {KeyEvent::function_key(3, Modifiers::kAlt), KeyPress::function(3, kAlt)},
        {KeyEvent::named(tui::KeyCode::Enter), KeyPress::named(KeyCode::Enter)},
        {KeyEvent::named(tui::KeyCode::BackTab, Modifiers::kShift),
         KeyPress::named(KeyCode::BackTab, kShift)},
        {KeyEvent::named(tui::KeyCode::Left, Modifiers::kControl | Modifiers::kShift),
         KeyPress::named(KeyCode::Left, kControl | kShift)},
        {KeyEvent::named(tui::KeyCode::Insert), KeyPress::named(KeyCode::Insert)},
        {KeyEvent::named(tui::KeyCode::Esc), KeyPress::named(KeyCode::Esc)},
    };
    for (const Case& c : cases) EXPECT_EQ(key_from_event(c.event), c.key);
}

TEST(ModeValues, EighteenScreensInTheirOrderCopiedWhole) {
    // An index is a screen's position in the variant, so inserting or moving a screen shifts those
    // after it. The last of 18 has index 17.
    static_assert(std::variant_size_v<Mode::Variant> == 18);
    EXPECT_EQ(Mode(Mode::View{}).index(), 0u);
    EXPECT_EQ(Mode(Mode::Editor{}).index(), 2u);
    EXPECT_EQ(Mode(Mode::Confirm{"Empty?", ConfirmAction{ConfirmAction::EmptyTrash{}}}).index(),
              12u);
    EXPECT_EQ(Mode(Mode::MacroGetKey{}).index(), 17u);
    EXPECT_EQ(Mode().index(), 0u);

    Mode editor =
        Mode::Editor{EditorPurpose{EditorPurpose::Note{7}}, "Note", EditBuffer("ab"), true};
    // The copy is taken before the edit. It must own its buffer, or the inserted character would
    // show up in the saved mode too.
    const Mode saved = editor;
    editor.get_if<Mode::Editor>()->buffer.insert_char(U'c');
    EXPECT_NE(editor, saved);
    EXPECT_EQ(saved.get_if<Mode::Editor>()->buffer.text(), "ab");
    EXPECT_EQ(std::variant_size_v<EditorPurpose::Variant>, 8u);
    EXPECT_EQ(std::variant_size_v<ConfirmAction::Variant>, 5u);
    EXPECT_EQ(kUtilitiesScopeCount, 5u);
}

}  // namespace
}  // namespace zq
