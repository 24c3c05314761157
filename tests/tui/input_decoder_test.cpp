/*
 * Feeds raw terminal bytes to an InputDecoder and compares the events it gives with expected keys,
 * mouse reports, pastes and focus changes. The calls follow a reader loop: feed() adds bytes,
 * next() is called until it gives nothing, and pause_elapsed() says that no more bytes came in
 * time, so next() is drained once more. The table cases go through decode(), which takes a fresh
 * decoder for each. The later tests keep one decoder over several reads, because they check what
 * it holds between them.
 */
#include "tui/input_decoder.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace zq::tui {
namespace {

// Modifier bits as plain bytes, so that expected events can join them with | (kC | kA for control
// and alt); 0 stands for no modifier.
constexpr std::uint8_t kS = Modifiers::kShift;
constexpr std::uint8_t kC = Modifiers::kControl;
constexpr std::uint8_t kA = Modifiers::kAlt;

// Complete sequences come out in the first drain. Bytes that could still grow into something
// longer stay in the decoder until the pause: a lone "\x1b" gives nothing at first and the Esc key
// in the second drain.
std::vector<Event> decode(std::string_view bytes, bool pause = true) {
    InputDecoder decoder;
    decoder.feed(bytes);
    std::vector<Event> events;
    while (auto event = decoder.next()) events.push_back(*event);
    if (pause) {
        decoder.pause_elapsed();
        while (auto event = decoder.next()) events.push_back(*event);
    }
    return events;
}

Event key(KeyCode code, std::uint8_t mods = 0) {
    return KeyEvent::named(code, mods);
}
Event ch(char32_t c, std::uint8_t mods = 0) {
    return KeyEvent::of_char(c, mods);
}
Event fn(std::uint8_t n, std::uint8_t mods = 0) {
    return KeyEvent::function_key(n, mods);
}
// Columns and rows count from 0 here, while the reports in the bytes count from 1: "\x1b[<0;10;5M"
// is column 9, row 4.
Event mouse(MouseKind kind, MouseButton button, std::uint16_t column, std::uint16_t row,
            std::uint8_t mods = 0) {
    return MouseEvent{kind, button, column, row, Modifiers{mods}};
}

// Expected events are compared as a whole list, so a dropped sequence is tested by its absence,
// and a key after it, such as the x in "\x1b[99~x", shows that reading goes on at the right byte.
struct Case {
    const char* name;
    // Input with a NUL byte needs an explicit length, as in std::string("\0", 1); a bare literal
    // would end at the NUL.
    std::string bytes;
    std::vector<Event> expected;
};

// The modifier parameter in a sequence is 1 plus the sum of shift 1, alt 2 and control 4:
// "\x1b[1;5C" has 5 - 1 = 4, so control, and "\x1b[1;8D" has 7, so all three.
TEST(InputDecoder, DecodesTheTableOfSequences) {
    // X10 mouse bytes are offset by 32: in "\x1b[M#+&" they are 35, 43 and 38, so code 3
    // (release), column 11 and row 6, expected as 10 and 5. In SGR code 20, 4 is shift and 16 is
    // control, which leaves button 0, the left one. A hex escape swallows the hex digits after it,
    // so "\xff" and "a" must stay separate literals.
    const std::vector<Case> cases = {
        {"ascii letters and digits", "a1 ", {ch('a'), ch('1'), ch(' ')}},
        {"capital letter carries shift", "N", {ch('N', kS)}},
        {"utf-8 characters",
         "\u00e9\u4e2d\U0001F600",
         {ch(U'\u00e9'), ch(U'\u4e2d'), ch(U'\U0001F600')}},
        {"invalid byte is the replacement character",
         "\xff"
         "a",
         {ch(0xFFFD), ch('a')}},
        {"control letters",
         std::string("\x01\x07\x1a", 3),
         {ch('a', kC), ch('g', kC), ch('z', kC)}},
        {"control space", std::string("\0", 1), {ch(' ', kC)}},
        {"control punctuation",
         "\x1c\x1d\x1e\x1f",
         {ch('\\', kC), ch(']', kC), ch('^', kC), ch('_', kC)}},
        {"tab, enter, backspace stay keys",
         "\t\r\n\x7f\x08",
         {key(KeyCode::Tab), key(KeyCode::Enter), key(KeyCode::Enter), key(KeyCode::Backspace),
          key(KeyCode::Backspace)}},
        {"esc alone after the pause", "\x1b", {key(KeyCode::Esc)}},
        {"alt letter", "\x1bx", {ch('x', kA)}},
        {"alt capital", "\x1bX", {ch('X', kA | kS)}},
        {"alt control letter", "\x1b\x01", {ch('a', kC | kA)}},
        {"alt esc", "\x1b\x1b", {key(KeyCode::Esc, kA)}},
        {"alt arrow as esc before a sequence", "\x1b\x1b[A", {key(KeyCode::Up, kA)}},
        {"a run of esc bytes is alt esc pairs",
         "\x1b\x1b\x1b\x1b\x1bq",
         {key(KeyCode::Esc, kA), key(KeyCode::Esc, kA), ch('q', kA)}},
        {"alt esc before an alt key", "\x1b\x1b\x1bx", {key(KeyCode::Esc, kA), ch('x', kA)}},
        {"csi arrows",
         "\x1b[A\x1b[B\x1b[C\x1b[D",
         {key(KeyCode::Up), key(KeyCode::Down), key(KeyCode::Right), key(KeyCode::Left)}},
        {"ss3 arrows", "\x1bOA\x1bOD", {key(KeyCode::Up), key(KeyCode::Left)}},
        {"home and end",
         "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
         {key(KeyCode::Home), key(KeyCode::End), key(KeyCode::Home), key(KeyCode::End),
          key(KeyCode::Home), key(KeyCode::End), key(KeyCode::Home), key(KeyCode::End)}},
        {"insert delete pages",
         "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
         {key(KeyCode::Insert), key(KeyCode::Delete), key(KeyCode::PageUp),
          key(KeyCode::PageDown)}},
        {"modified arrows",
         "\x1b[1;2A\x1b[1;3B\x1b[1;5C\x1b[1;8D",
         {key(KeyCode::Up, kS), key(KeyCode::Down, kA), key(KeyCode::Right, kC),
          key(KeyCode::Left, kS | kA | kC)}},
        {"modified tilde keys",
         "\x1b[3;5~\x1b[5;2~\x1b[2;3~",
         {key(KeyCode::Delete, kC), key(KeyCode::PageUp, kS), key(KeyCode::Insert, kA)}},
        {"modified home end",
         "\x1b[1;5H\x1b[1;2F",
         {key(KeyCode::Home, kC), key(KeyCode::End, kS)}},
        {"f1-f4 by ss3 and csi",
         "\x1bOP\x1bOQ\x1bOR\x1bOS\x1b[1;5P\x1b[1;2S",
         {fn(1), fn(2), fn(3), fn(4), fn(1, kC), fn(4, kS)}},
        {"f1-f5 as vt220 keys",
         "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~",
         {fn(1), fn(2), fn(3), fn(4), fn(5)}},
        {"f6-f12",
         "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
         {fn(6), fn(7), fn(8), fn(9), fn(10), fn(11), fn(12)}},
        {"modified function keys", "\x1b[15;5~\x1b[24;3~", {fn(5, kC), fn(12, kA)}},
        {"backtab", "\x1b[Z", {key(KeyCode::BackTab, kS)}},
        {"csi u keys", "\x1b[97;5u\x1b[13;2u", {ch('a', kC), key(KeyCode::Enter, kS)}},
        {"unknown sequence dropped", "\x1b[99~x\x1b[5X", {ch('x')}},
        {"sgr mouse press and release",
         "\x1b[<0;10;5M\x1b[<0;10;5m",
         {mouse(MouseKind::Press, MouseButton::Left, 9, 4),
          mouse(MouseKind::Release, MouseButton::Left, 9, 4)}},
        {"sgr right and middle press",
         "\x1b[<2;1;1M\x1b[<1;300;200M",
         {mouse(MouseKind::Press, MouseButton::Right, 0, 0),
          mouse(MouseKind::Press, MouseButton::Middle, 299, 199)}},
        {"sgr wheel",
         "\x1b[<64;3;4M\x1b[<65;3;4M",
         {mouse(MouseKind::ScrollUp, MouseButton::None, 2, 3),
          mouse(MouseKind::ScrollDown, MouseButton::None, 2, 3)}},
        {"sgr drag with modifiers",
         "\x1b[<32;2;2M\x1b[<20;1;1M",
         {mouse(MouseKind::Drag, MouseButton::Left, 1, 1),
          mouse(MouseKind::Press, MouseButton::Left, 0, 0, kS | kC)}},
        {"x10 press and release",
         "\x1b[M !!\x1b[M#+&",
         {mouse(MouseKind::Press, MouseButton::Left, 0, 0),
          mouse(MouseKind::Release, MouseButton::None, 10, 5)}},
        {"x10 wheel", "\x1b[Ma!!", {mouse(MouseKind::ScrollDown, MouseButton::None, 0, 0)}},
        {"paste", "\x1b[200~a\x1b[Ab\x1b[201~z", {PasteEvent{"a\x1b[Ab"}, ch('z')}},
        {"paste of esc bytes and line breaks",
         "\x1b[200~\x1b\x1b\x1bq\r\n\x1b[201\x1b[201~",
         {PasteEvent{"\x1b\x1b\x1bq\r\n\x1b[201"}}},
        {"empty paste", "\x1b[200~\x1b[201~", {PasteEvent{""}}},
        {"a paste end alone is dropped", "\x1b[201~x", {ch('x')}},
        {"focus", "\x1b[I\x1b[O", {FocusEvent{true}, FocusEvent{false}}},
        {"unfinished csi after the pause is alt [", "\x1b[", {ch('[', kA)}},
        {"linux console f1-f5",
         "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
         {fn(1), fn(2), fn(3), fn(4), fn(5)}},
        {"linux console unknown key dropped whole", "\x1b[[Zx", {ch('x')}},
        {"linux console shift tab is backtab", "\x1b\t", {key(KeyCode::BackTab, kS)}},
        {"ss3 function keys with a modifier",
         "\x1bO5P\x1bO1;2P\x1bO3Q\x1bO1;6S",
         {fn(1, kC), fn(1, kS), fn(2, kA), fn(4, kS | kC)}},
        {"ss3 arrows with a modifier",
         "\x1bO5A\x1bO1;2D\x1bO5H",
         {key(KeyCode::Up, kC), key(KeyCode::Left, kS), key(KeyCode::Home, kC)}},
        {"ss3 unknown key dropped whole", "\x1bO5zx\x1bOzy", {ch('x'), ch('y')}},
        {"rxvt shifted keys",
         "\x1b[7$\x1b[8$\x1b[3$\x1b[2$\x1b[5$\x1b[6$",
         {key(KeyCode::Home, kS), key(KeyCode::End, kS), key(KeyCode::Delete, kS),
          key(KeyCode::Insert, kS), key(KeyCode::PageUp, kS), key(KeyCode::PageDown, kS)}},
        {"rxvt control keys",
         "\x1b[2^\x1b[3^\x1b[7^\x1b[6^\x1b[11^\x1b[24^",
         {key(KeyCode::Insert, kC), key(KeyCode::Delete, kC), key(KeyCode::Home, kC),
          key(KeyCode::PageDown, kC), fn(1, kC), fn(12, kC)}},
        {"rxvt control shift keys",
         "\x1b[3@\x1b[8@",
         {key(KeyCode::Delete, kC | kS), key(KeyCode::End, kC | kS)}},
        {"rxvt shifted and control arrows",
         "\x1b[a\x1b[d\x1bOb\x1bOc",
         {key(KeyCode::Up, kS), key(KeyCode::Left, kS), key(KeyCode::Down, kC),
          key(KeyCode::Right, kC)}},
        {"rxvt unknown key dropped whole", "\x1b[99$x\x1b[9^y", {ch('x'), ch('y')}},
        {"backtab keeps its modifiers",
         "\x1b[1;5Z\x1b[1;3Z",
         {key(KeyCode::BackTab, kS | kC), key(KeyCode::BackTab, kS | kA)}},
        {"sgr mouse buttons 8 to 11 dropped",
         "\x1b[<128;1;1M\x1b[<129;2;2M\x1b[<130;3;3m\x1b[<131;4;4M\x1b[<0;5;5M",
         {mouse(MouseKind::Press, MouseButton::Left, 4, 4)}},
        {"x10 mouse buttons 8 to 11 dropped", "\x1b[M\xa0!!x", {ch('x')}},
        {"csi u code points that are not scalar values dropped",
         "\x1b[55296u\x1b[57343;5u\x1b[1114112u\x1b[99999999999u\x1b[128512u",
         {ch(U'\U0001F600')}},
        {"csi u controls are the keys their bytes give",
         "\x1b[1u\x1b[0u\x1b[8u\x1b[10u\x1b[9;2u\x1b[127;5u\x1b[27;3u\x1b[26;3u",
         {ch('a', kC), ch(' ', kC), key(KeyCode::Backspace), key(KeyCode::Enter),
          key(KeyCode::Tab, kS), key(KeyCode::Backspace, kC), key(KeyCode::Esc, kA),
          ch('z', kC | kA)}},
        {"csi u c1 controls dropped", "\x1b[133u\x1b[155;5u\x1b[159ux", {ch('x')}},
        {"csi u without a code or with a private marker dropped",
         "\x1b[u\x1b[?5u\x1b[>1u\x1b[5=1ux",
         {ch('x')}},
        {"utf-8 c1 controls dropped", "\u0085\u009b\x1b\u0080a", {ch('a')}},
        {"replies and private sequences dropped whole",
         "\x1b[?1;2c\x1b[>0;276;0c\x1b[?12;2$yx",
         {ch('x')}},
        {"unfinished utf-8 after the pause", "\xe4\xb8", {ch(0xFFFD), ch(0xFFFD)}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decode(c.bytes), c.expected) << c.name;
    }
}

TEST(InputDecoder, HoldsAnEscUntilThePause) {
    InputDecoder decoder;
    decoder.feed("\x1b");
    // A lone Esc byte may be the Esc key or the start of a sequence or an alt key, so no event
    // comes yet and waiting() reports that a pause would settle it.
    EXPECT_FALSE(decoder.next());
    EXPECT_TRUE(decoder.waiting());
    // More bytes within the pause make it a sequence.
    decoder.feed("[");
    // Still open: a final byte would make this a sequence, while a pause would make it alt [.
    EXPECT_FALSE(decoder.next());
    decoder.feed("B");
    EXPECT_EQ(decoder.next(), Event(key(KeyCode::Down)));
    EXPECT_FALSE(decoder.waiting());

    decoder.feed("\x1b");
    // The pause settles only what is held at that moment; it does not change how later Esc bytes
    // are read.
    decoder.pause_elapsed();
    EXPECT_EQ(decoder.next(), Event(key(KeyCode::Esc)));
    // After the pause a new Esc waits again.
    decoder.feed("\x1b");
    EXPECT_FALSE(decoder.next());
    decoder.feed("q");
    EXPECT_EQ(decoder.next(), Event(ch('q', kA)));
}

TEST(InputDecoder, SplitsSequencesAcrossReads) {
    InputDecoder decoder;
    // First byte of a three-byte UTF-8 character; it must be held, not replaced, until the other
    // two arrive.
    decoder.feed("\xe4");
    EXPECT_FALSE(decoder.next());
    // This read ends the character and starts a mouse report, so one event is ready and the rest
    // is held.
    decoder.feed("\xb8\xad\x1b[<0;5");
    EXPECT_EQ(decoder.next(), Event(ch(U'\u4e2d')));
    EXPECT_FALSE(decoder.next());
    decoder.feed(";7M");
    EXPECT_EQ(decoder.next(), Event(mouse(MouseKind::Press, MouseButton::Left, 4, 6)));
}

TEST(InputDecoder, DropsAnEndlessSequence) {
    InputDecoder decoder;
    // No final byte ever comes. Holding such input without a limit would block the keys after it,
    // so the decoder gives up: nothing is left waiting, and the q below is a plain key, not the
    // end of the sequence.
    decoder.feed("\x1b[" + std::string(100, '1'));
    EXPECT_FALSE(decoder.next());
    EXPECT_FALSE(decoder.waiting());
    decoder.feed("q");
    EXPECT_EQ(decoder.next(), Event(ch('q')));
}

TEST(InputDecoder, ReadsAMillionEscBytesThenAKey) {
    InputDecoder decoder;
    // The Esc bytes pair up from the front as alt Esc. A million is even, so none is left to turn
    // the q into alt q.
    decoder.feed(std::string(1'000'000, '\x1b') + "q");
    std::size_t alt_escs = 0;
    // Keeps the latest event that is not alt Esc; here that is the q.
    std::optional<Event> last;
    while (auto event = decoder.next()) {
        if (*event == Event(key(KeyCode::Esc, kA))) {
            ++alt_escs;
        } else {
            last = std::move(event);
        }
    }
    EXPECT_EQ(alt_escs, 500'000u);
    EXPECT_EQ(last, Event(ch('q')));
    EXPECT_FALSE(decoder.waiting());

    // Also when they come one read at a time.
    for (int i = 0; i < 100'001; ++i) {
        // 100,001 is odd: after 50,000 pairs one Esc is left over, and it joins the w below as alt
        // w.
        decoder.feed("\x1b");
        while (auto event = decoder.next()) EXPECT_EQ(*event, Event(key(KeyCode::Esc, kA)));
    }
    decoder.feed("w");
    EXPECT_EQ(decoder.next(), Event(ch('w', kA)));
    EXPECT_FALSE(decoder.next());
}

// Sequences of every kind, cut at each byte: the pieces read as the whole does,
// and cut short by a pause, what came is read as it stands and the next key is
// whole.
TEST(InputDecoder, ReadsASequenceInterruptedAtEveryByte) {
    const std::vector<std::string> sequences = {
        "\x1b[1;5A",    "\x1b[<0;10;5M",    "\x1b[M !!",  "\x1bO1;2P", "\x1b[15;5~",
        "\x1b[97;5u",   "\x1b[[A",          "\x1b\x1b[A", "\x1b\x1b",  "\x1bx",
        "\xe4\xb8\xad", "\x1b\xe4\xb8\xad", "\x1b[3$",    "\x1b[I",    "\x1b[200~a\rb\x1b[201~",
    };
    for (const std::string& sequence : sequences) {
        // The reference: the sequence read in one piece, with a pause after it.
        const std::vector<Event> whole = decode(sequence);
        // Both pieces hold at least one byte.
        for (std::size_t cut = 1; cut < sequence.size(); ++cut) {
            InputDecoder decoder;
            std::vector<Event> events;
            decoder.feed(sequence.substr(0, cut));
            while (auto event = decoder.next()) events.push_back(*event);
            decoder.feed(sequence.substr(cut));
            while (auto event = decoder.next()) events.push_back(*event);
            // Needed for "\x1b\x1b", which cannot be settled before a pause: "[A" could still
            // follow and make it alt Up.
            decoder.pause_elapsed();
            while (auto event = decoder.next()) events.push_back(*event);
            EXPECT_EQ(events, whole) << testing::PrintToString(sequence) << " cut at " << cut;

            if (sequence.starts_with("\x1b[200~")) continue;  // a paste waits for its end
            InputDecoder interrupted;
            interrupted.feed(sequence.substr(0, cut));
            interrupted.pause_elapsed();
            // What a cut piece reads as differs from case to case, so these events are discarded;
            // only the state left behind is checked.
            while (interrupted.next()) {
            }
            EXPECT_FALSE(interrupted.waiting());
            interrupted.feed("z");
            // A leftover Esc would give alt z here, and a leftover "\x1b[" would take the z as its
            // final byte.
            EXPECT_EQ(interrupted.next(), Event(ch('z')))
                << testing::PrintToString(sequence) << " cut at " << cut;
        }
    }
}

TEST(InputDecoder, APasteSpansReadsAndPauses) {
    InputDecoder decoder;
    decoder.feed("\x1b[200~one\x1b");
    EXPECT_FALSE(decoder.next());
    // Inside a paste a pause releases nothing. The trailing Esc may be text or the start of the
    // end marker, and only further bytes decide that.
    decoder.pause_elapsed();
    EXPECT_FALSE(decoder.next());
    // False although an Esc is held, since a pause could not settle it.
    EXPECT_FALSE(decoder.waiting());
    // The "[A" shows that the earlier Esc was text; "\x1b[20" may again be the end marker, which
    // the next read completes.
    decoder.feed("[A two\x1b[20");
    EXPECT_FALSE(decoder.next());
    decoder.feed("1~q");
    EXPECT_EQ(decoder.next(), Event(PasteEvent{"one\x1b[A two"}));
    EXPECT_EQ(decoder.next(), Event(ch('q')));
}

TEST(InputDecoder, KeepsOnlyTheStartOfAnEndlessPaste) {
    InputDecoder decoder;
    decoder.feed("\x1b[200~");
    const std::string chunk(4096, 'p');
    // Feeds at least four times the limit. No event may come before the end marker, however much
    // text has arrived.
    for (std::size_t fed = 0; fed < 4 * InputDecoder::kPasteLimit; fed += chunk.size()) {
        decoder.feed(chunk);
        EXPECT_FALSE(decoder.next());
    }
    // The end marker must still be recognised once text is being dropped, or the x would be lost
    // in the paste.
    decoder.feed("\x1b[201~x");
    auto paste = decoder.next();
    ASSERT_TRUE(paste);
    const auto* text = std::get_if<PasteEvent>(&*paste);
    // Stops the test here, because the next check dereferences the pointer.
    ASSERT_NE(text, nullptr);
    // The text is cut to exactly kPasteLimit bytes; the excess is dropped and does not come out as
    // keys or as a second paste.
    EXPECT_EQ(text->text, std::string(InputDecoder::kPasteLimit, 'p'));
    EXPECT_EQ(decoder.next(), Event(ch('x')));
}

}  // namespace
}  // namespace zq::tui
