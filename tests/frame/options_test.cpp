// The Options menu: its entries' screens and keys, the port changes that
// take effect at once, and the settings file written only by Save.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "commands/frame_hooks.h"
#include "frame/speed_text.h"
#include "frame/program.h"
#include "frame_fixture.h"
#include "pc/keys.h"
#include "screen/text.h"
#include "support/option_screen_texts.h"
#include "support/scripted_operator.h"

namespace {

using test::key;

// The entries' own screens, questions and notes are checked in this attribute, while the Options
// menu itself is checked in 0x0E.
constexpr uint8_t kOptionsText = 0x5E;

using option_screens::kMenuLines;
using option_screens::Line;

// A test brings the program up, scripts an operator that waits for a text at a row and column
// before typing, and runs the menu to its end. What is on the screen during the run is caught in
// the operator's callbacks, since the main menu is back by the time run_options returns.
class Options : public FrameTest {
protected:
    void run_program(const std::vector<int>& ports = {1}) {
        start(ports);
        program_start();
    }
    // Whether the screen shows every line (in the attribute, when given).
    ::testing::AssertionResult shows(const std::vector<Line>& lines, int attribute = -1) {
        // The first line that differs ends the check, and the failure carries its place and the
        // text seen there. An attribute of -1 leaves colours out.
        for (const Line& l : lines) {
            const std::string seen = fake().text_at(l.row, l.column, static_cast<int>(l.text.size()));
            if (seen != l.text) {
                return ::testing::AssertionFailure()
                       << "at " << l.row << "," << l.column << " \"" << seen << "\" instead of \"" << l.text << "\"";
            }
            // Only the first cell's attribute is compared, which stands for the whole line.
            if (attribute >= 0 && fake().attribute_at(l.row, l.column) != attribute) {
                return ::testing::AssertionFailure() << "\"" << l.text << "\" in attribute "
                                                     << int(fake().attribute_at(l.row, l.column));
            }
        }
        return ::testing::AssertionSuccess();
    }
    // Runs the Options menu from the main menu (Enter on item 19) with the
    // operator's script, and checks that the whole script ran.
    void run_options(test::ScriptedOperator& op) {
        // One menu_step runs the whole Options session, because the menu keeps reading keys until
        // Esc or Enter closes it. The script must therefore be complete before this call and must
        // end with a key that leaves the menu.
        select_item(19);
        fake().console().type(pc::kKeyEnter);
        menu_step();
        // A step whose text never appeared is still pending here, and pending() says which one.
        EXPECT_TRUE(op.done()) << op.pending();
        EXPECT_EQ(fake().video().active_page(), 1) << "back at the main menu";
        EXPECT_FALSE(pc::bios_key_waiting()) << "no key left over for the menu";
    }
};

TEST_F(Options, MenuShowsItsNineEntriesAndIgnoresOtherKeys) {
    run_program();
    test::ScriptedOperator op(fake());
    bool shown = false;
    // The first four keys are not entries and must leave the menu open; Esc then closes it.
    op.when(7, 34, "Options Menu", {key('0'), key('x'), pc::kKeyF1, pc::kKeyUp, pc::kKeyEsc},
            [&] { shown = shows(kMenuLines, 0x0E) && fake().video().character_at(2, 8, 24) == 0xCC; });
    run_options(op);
    EXPECT_TRUE(shown) << "menu texts in menu_text, divider on row 8";
    EXPECT_EQ(settings.port, 1);
    EXPECT_EQ(current_item, 19);
}

// The settings are listed in the order port mode, port, divisor, method, sound, window style.
struct ViewCase {
    const char* name;
    Settings settings;
    std::vector<Line> lines;
};

class ViewOptions : public Options, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(ViewOptions, ShowsEveryOption) {
    run_program();
    // The record is overwritten after start-up and not handed down to the other modules, so values
    // the machine could not use, such as port 4 with only COM1 fitted, still test the display.
    settings = GetParam().settings;
    // The result starts as a failure, so a screen that never comes up cannot pass unnoticed.
    test::ScriptedOperator op(fake());
    ::testing::AssertionResult seen = ::testing::AssertionFailure() << "never shown";
    op.when(7, 34, "Options Menu", {key('1')});
    op.when(17, 27, "Press <Any> Key to Continue", {key('z')}, [&] { seen = shows(GetParam().lines, kOptionsText); });
    // Enter closes the Options menu just as Esc does in the other tests.
    op.when(7, 34, "Options Menu", {pc::kKeyEnter}, [&] {});
    run_options(op);
    EXPECT_TRUE(seen);
}

// The speed is 115,200 divided by the divisor: 4 gives 28,800 and 6 gives 19,200. Between them the
// cases cover both port modes, both methods, and the three sounds and window styles; the last case
// lists only lines with values not seen before.
INSTANTIATE_TEST_SUITE_P(
    Values, ViewOptions,
    ::testing::Values(
        ViewCase{"defaults",
                 {1, 1, 1, 1, 1, 1},
                 {{10, 26, "Port Selection - Automatic"},
                  {11, 31, "Comm Port - 1"},
                  {12, 31, "Baud Rate - 115,200"},
                  {13, 25, "Transfer Method - No Sync Byte"},
                  {14, 35, "Sound - Beep"},
                  {15, 33, "Windows - Sliding"}}},
        ViewCase{"changed",
                 {2, 3, 4, 2, 0, 2},
                 {{10, 26, "Port Selection - Manual"},
                  {11, 31, "Comm Port - 3"},
                  {12, 31, "Baud Rate - 28,800"},
                  {13, 25, "Transfer Method - Sync Byte"},
                  {14, 35, "Sound - None"},
                  {15, 33, "Windows - Shadow"}}},
        ViewCase{"others",
                 {1, 4, 6, 1, 2, 0},
                 {{11, 31, "Comm Port - 4"},
                  {12, 31, "Baud Rate - 19,200"},
                  {14, 35, "Sound - Effects"},
                  {15, 33, "Windows - Regular"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// One pass through an entry: the menu key, the screen it opens, the key pressed there, and the
// settings that must result. The expected record holds all six fields, so a choice that also
// disturbs another option fails.
struct Choice {
    const char* name;
    char entry;                // menu key
    std::vector<Line> screen;  // the entry's own screen
    uint16_t choice;
    std::vector<Line> note;    // empty: the choice closes the screen at once
    Settings expected;
};

class OptionChoice : public Options, public ::testing::WithParamInterface<Choice> {};

// Each choosing entry: its screen, a key it does not list (ignored), the
// choice, its note when it has one, and the options afterwards.
TEST_P(OptionChoice, ScreenKeysAndEffect) {
    const Choice& c = GetParam();
    run_program({1});
    test::ScriptedOperator op(fake());
    ::testing::AssertionResult screen = ::testing::AssertionFailure() << "never shown";
    ::testing::AssertionResult note = ::testing::AssertionSuccess();
    ::testing::AssertionResult after_ignored = ::testing::AssertionFailure() << "never shown";
    op.when(7, 34, "Options Menu", {key(c.entry)});
    // The screen's first line is the signal that it is up; then every line is checked, with its
    // attribute.
    op.when(c.screen[0].row, c.screen[0].column, c.screen[0].text, {key('5'), key('x'), pc::kKeyF1},
            [&] { screen = shows(c.screen, kOptionsText); });
    // The same text is awaited a second time, so the choice is typed only if the unlisted keys
    // left the screen standing.
    op.when(c.screen[0].row, c.screen[0].column, c.screen[0].text, {c.choice},
            [&] { after_ignored = shows(c.screen); });
    // A case without a note keeps the initial success. With a note the result is turned into a
    // failure first, and only the callback can clear it.
    if (!c.note.empty()) {
        note = ::testing::AssertionFailure() << "note never shown";
        // The wait is for the note's last line, but the callback checks all its lines.
        op.when(c.note.back().row, c.note.back().column, c.note.back().text, {key('q')},
                [&] { note = shows(c.note, kOptionsText); });
    }
    bool menu_back = false;
    op.when(7, 34, "Options Menu", {pc::kKeyEsc}, [&] { menu_back = shows(kMenuLines); });
    run_options(op);
    EXPECT_TRUE(screen);
    EXPECT_TRUE(after_ignored) << "an unlisted key leaves the screen waiting";
    EXPECT_TRUE(note);
    EXPECT_TRUE(menu_back) << "the Options menu is back as it was";
    // Compared as text, a mismatch shows all six fields by name.
    EXPECT_EQ(settings_text(settings), settings_text(c.expected));
    // The port in the settings must also be the one in use: its interrupt line unmasked and its
    // vector pointing at the program's handler. For a port the machine lacks, the UART registers
    // are not checked.
    EXPECT_TRUE(port_open(settings.port));
    // The main menu's caption has to follow a port change made inside Options.
    EXPECT_EQ(fake().text_at(1, 7, 11), "Comm Port " + std::to_string(settings.port));
    EXPECT_EQ(settings_file(), "none") << "only Save writes the file";
}

// These are the screens as the default settings show them, which is what each case starts from,
// having no settings file.
const std::vector<Line> kBaudScreen = option_screens::baud_screen("115,200");
const std::vector<Line> kMethodScreen = option_screens::method_screen(option_screens::kCurrentNoSync);
const std::vector<Line> kSoundScreen = option_screens::sound_screen({11, 32, "Currently - Beep"});
const std::vector<Line> kWindowScreen = option_screens::window_screen({11, 31, "Currently - Sliding"});
const std::vector<Line> kPortScreen = option_screens::port_screen(1);
using option_screens::baud_note;
using option_screens::manual_note;
using option_screens::method_note;

// Sound and window choices are stored as the key minus one: key 3 gives 2. Baud keys 1 to 4 store
// the divisors 1, 2, 4 and 6, so baud_3 expects 4 in the third field. A port picked by hand also
// sets the port mode to 2. Esc or Enter keeps everything, whereas choosing the current value
// again, as baud_1 does, still shows the note.
INSTANTIATE_TEST_SUITE_P(
    Entries, OptionChoice,
    ::testing::Values(
        Choice{"baud_1", '4', kBaudScreen, key('1'), baud_note("115,200"), {1, 1, 1, 1, 1, 1}},
        Choice{"baud_2", '4', kBaudScreen, key('2'), baud_note("57,600"), {1, 1, 2, 1, 1, 1}},
        Choice{"baud_3", '4', kBaudScreen, key('3'), baud_note("28,800"), {1, 1, 4, 1, 1, 1}},
        Choice{"baud_4", '4', kBaudScreen, key('4'), baud_note("19,200"), {1, 1, 6, 1, 1, 1}},
        Choice{"baud_esc", '4', kBaudScreen, pc::kKeyEsc, {}, {1, 1, 1, 1, 1, 1}},
        Choice{"method_sync", '5', kMethodScreen, key('2'), method_note({10, 29, "Method Selected - Sync"}),
               {1, 1, 1, 2, 1, 1}},
        Choice{"method_no_sync", '5', kMethodScreen, key('1'), method_note({10, 28, "Method Selected - No Sync"}),
               {1, 1, 1, 1, 1, 1}},
        Choice{"method_enter", '5', kMethodScreen, pc::kKeyEnter, {}, {1, 1, 1, 1, 1, 1}},
        Choice{"sound_none", '6', kSoundScreen, key('1'), {}, {1, 1, 1, 1, 0, 1}},
        Choice{"sound_effects", '6', kSoundScreen, key('3'), {}, {1, 1, 1, 1, 2, 1}},
        Choice{"sound_esc", '6', kSoundScreen, pc::kKeyEsc, {}, {1, 1, 1, 1, 1, 1}},
        Choice{"window_regular", '7', kWindowScreen, key('1'), {}, {1, 1, 1, 1, 1, 0}},
        Choice{"window_shadow", '7', kWindowScreen, key('3'), {}, {1, 1, 1, 1, 1, 2}},
        Choice{"window_enter", '7', kWindowScreen, pc::kKeyEnter, {}, {1, 1, 1, 1, 1, 1}},
        // Port 3 by hand on a machine whose BIOS lists only port 1.
        Choice{"manual_port_3", '3', kPortScreen, key('3'), manual_note(3), {2, 3, 1, 1, 1, 1}},
        Choice{"manual_port_2", '3', kPortScreen, key('2'), manual_note(2), {2, 2, 1, 1, 1, 1}},
        Choice{"manual_port_esc", '3', kPortScreen, pc::kKeyEsc, {}, {1, 1, 1, 1, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Options, ChangingThePortGivesTheOldOneBack) {
    run_program({1, 2});
    // With two ports the automatic choice is port 2, so the program is first moved to port 1 by
    // hand; otherwise there would be no change to test. The settings are handed down before the
    // port is opened again.
    settings.port_mode = 2;
    settings.port = 1;
    hand_down_settings();
    uart_close();
    uart_open();
    test::ScriptedOperator op(fake());
    op.when(7, 34, "Options Menu", {key('3')});
    op.when(8, 27, "C O M M   P O R T   M E N U", {key('2')});
    op.when(17, 27, "Press <Any> Key to Continue", {key(' ')});
    op.when(7, 34, "Options Menu", {pc::kKeyEsc});
    run_options(op);
    EXPECT_TRUE(port_open(2));
    const pc::FarPointer old = pc::read_vector_table(0x0C);
    EXPECT_EQ(old.segment, 0xF000) << "vector 0x0C is the BIOS one again";
    EXPECT_EQ(pc::inb(0x21) & 0x10, 0x10) << "line 4 masked";
    // Bytes now arrive from port 2 only.
    fake().line(1).inject({0x11});
    // Port 1's byte was sent first, so if it were still being received, 0x11 would come out ahead
    // of 0x22.
    fake().line(2).inject({0x22});
    EXPECT_EQ(link_receive_byte(), 0x22);
}

TEST_F(Options, AutoPortSelectTakesTheHighestPort) {
    run_program({1, 2});
    // Starting from port 1 in manual mode makes both the port and the mode change visible.
    settings.port_mode = 2;
    settings.port = 1;
    hand_down_settings();
    uart_close();
    uart_open();
    test::ScriptedOperator op(fake());
    ::testing::AssertionResult note = ::testing::AssertionFailure() << "never shown";
    op.when(7, 34, "Options Menu", {key('2')});
    // The note is checked while it is up; any key then returns to the menu.
    op.when(17, 27, "Press <Any> Key to Continue", {key('x')}, [&] {
        note = shows(option_screens::auto_note(2), kOptionsText);
    });
    op.when(7, 34, "Options Menu", {pc::kKeyEsc});
    run_options(op);
    EXPECT_TRUE(note);
    EXPECT_EQ(settings.port, 2);
    EXPECT_EQ(settings.port_mode, 1);
    EXPECT_TRUE(port_open(2));
    EXPECT_EQ(fake().text_at(1, 7, 11), "Comm Port 2") << "the caption shows the new port at once";
}

TEST_F(Options, AutoPortSelectWithNoPortChangesNothing) {
    // The machine is started without run_program because the error already comes up during
    // program_start and waits for a key. The operator must have its first step before that call.
    start({});
    test::ScriptedOperator op(fake());
    op.when(19, 20, "E R R O R   -   NO Serial Port FOUND   -", {key('x')});
    program_start();
    // Mode 2 is set so that a switch to automatic without a port found would show up as 1.
    settings.port_mode = 2;
    op.when(7, 34, "Options Menu", {key('2')});
    // The same error appears again from the menu, in place of the note naming a port.
    op.when(19, 20, "E R R O R   -   NO Serial Port FOUND   -", {key('x')});
    op.when(7, 34, "Options Menu", {pc::kKeyEsc}, [&] {});
    run_options(op);
    EXPECT_EQ(settings.port_mode, 2);
    EXPECT_EQ(settings.port, 1);
}

TEST_F(Options, DefaultOptionsResetEverythingButLeaveTheFile) {
    // Six 16-bit values, low byte first, read 2, 3, 4, 2, 0, 2; twenty bytes of text with its
    // closing zero bring the file to 32.
    const std::string file = "02 00 03 00 04 00 02 00 00 00 02 00 5A 41 4E 54 48 49 52 20 53 65 74 20 55 70 20 44 61 74 61 00";
    // The lengths 12 and 20 are given because the data contains zero bytes, at which a string
    // built from the pointer alone would end. The file has to exist before start-up reads it.
    c_.file("ZANTHIR.DAT", std::string("\x02\x00\x03\x00\x04\x00\x02\x00\x00\x00\x02\x00", 12) +
                               std::string("ZANTHIR Set Up Data\0", 20));
    run_program({1, 2});
    // Port 3 can only have come from the file, since the machine has ports 1 and 2. It proves that
    // there is something to reset.
    ASSERT_EQ(settings.port, 3);
    test::ScriptedOperator op(fake());
    bool asked = false;
    op.when(7, 34, "Options Menu", {key('8')});
    // Keys other than an answer leave the question up, and a lower-case y is accepted.
    op.when(13, 24, "Reset Default Options - (Y/N) ?", {key('x'), pc::kKeyF1, key('y')},
            [&] { asked = fake().attribute_at(13, 24) == kOptionsText; });
    op.when(7, 34, "Options Menu", {pc::kKeyEsc});
    run_options(op);
    EXPECT_TRUE(asked);
    EXPECT_EQ(settings.port_mode, 1);
    // The default mode is automatic, so the port becomes the highest one fitted and not simply 1.
    EXPECT_EQ(settings.port, 2) << "the automatic choice";
    EXPECT_EQ(settings.transfer_divisor, 1);
    EXPECT_EQ(settings.transfer_method, 1);
    EXPECT_EQ(settings.sound, 1);
    EXPECT_EQ(settings.window_style, 1);
    EXPECT_TRUE(port_open(2));
    // The reset changes the settings in memory only; the old values would be back at the next
    // start-up.
    EXPECT_EQ(settings_file(), file);
}

TEST_F(Options, DefaultOptionsDeclinedChangesNothing) {
    // Enter and Esc count as No here. Each answer gets a newly started machine, and the operator
    // of the previous round is gone before its machine is replaced.
    for (uint16_t answer : {key('n'), pc::kKeyEnter, pc::kKeyEsc}) {
        run_program({1});
        // Sound 0 differs from the default of 1, so an unwanted reset could not go unseen.
        settings.sound = 0;
        test::ScriptedOperator op(fake());
        op.when(7, 34, "Options Menu", {key('8')});
        op.when(13, 24, "Reset Default Options - (Y/N) ?", {answer});
        op.when(7, 34, "Options Menu", {pc::kKeyEsc});
        run_options(op);
        EXPECT_EQ(settings.sound, 0);
    }
}

TEST_F(Options, SaveWritesExactlyThirtyTwoBytes) {
    // With three ports the automatic choice would be port 3, so picking port 2 by hand really
    // changes the setting.
    run_program({1, 2, 3});
    test::ScriptedOperator op(fake());
    op.when(7, 34, "Options Menu", {key('3')});
    op.when(8, 27, "C O M M   P O R T   M E N U", {key('2')});
    op.when(17, 27, "Press <Any> Key to Continue", {key(' ')});
    op.when(7, 34, "Options Menu", {key('4')});
    op.when(8, 31, "Transfer Baud Menu", {key('3')});
    op.when(16, 27, "Press <Any> Key to Continue", {key(' ')});
    op.when(7, 34, "Options Menu", {key('5')});
    op.when(8, 30, "Transfer Method Menu", {key('2')});
    op.when(16, 27, "Press <Any> Key to Continue", {key(' ')});
    // The sound and window screens close on the choice without a note, so these keys can be typed
    // in one go: 6 and 1 store sound 0, 7 and 3 store window style 2, and 9 asks about saving.
    op.when(7, 34, "Options Menu", {key('6'), key('1'), key('7'), key('3'), key('9')});
    op.when(13, 29, "Save Options - (Y/N) ?", {key('Y')});
    op.when(7, 34, "Options Menu", {pc::kKeyEnter});
    run_options(op);
    // The whole file is compared, so a byte too many would fail as well. The values read 2, 2, 4,
    // 2, 0, 2, low byte first: mode, port, divisor, method, sound and window style.
    EXPECT_EQ(settings_file(),
              "02 00 02 00 04 00 02 00 00 00 02 00 5A 41 4E 54 48 49 52 20 53 65 74 20 55 70 20 44 61 74 61 00");
}

TEST_F(Options, SaveDeclinedWritesNothing) {
    run_program({1});
    test::ScriptedOperator op(fake());
    op.when(7, 34, "Options Menu", {key('9')});
    // The x is ignored and n declines; the second round shows that Esc declines too.
    op.when(13, 29, "Save Options - (Y/N) ?", {key('x'), key('n')});
    op.when(7, 34, "Options Menu", {key('9')});
    op.when(13, 29, "Save Options - (Y/N) ?", {pc::kKeyEsc});
    op.when(7, 34, "Options Menu", {pc::kKeyEsc});
    run_options(op);
    // Not even an empty file may be created.
    EXPECT_EQ(settings_file(), "none");
}

TEST(SpeedText, EveryDivisorAndUnknownOnes) {
    test::FakePc fake;
    // Divisors outside 1, 2, 4 and 6 give Unknown, even 3 and 12, which would divide 115,200
    // evenly; zero and negative values must be harmless too.
    const struct {
        int16_t divisor;
        const char* text;
    } cases[] = {{1, "115,200"}, {2, "57,600"}, {4, "28,800"}, {6, "19,200"},
                 {3, "Unknown"}, {0, "Unknown"}, {12, "Unknown"}, {-1, "Unknown"}};
    for (const auto& c : cases) {
        // The text goes to the current page at the cursor, so both are set before each call.
        current_page = 0;
        set_cursor(3, 10);
        speed_text(c.divisor, 0x1E);
        const std::string text = c.text;
        EXPECT_EQ(fake.text_at(3, 10, static_cast<int>(text.size())), text) << c.divisor;
        EXPECT_EQ(fake.attribute_at(3, 10), 0x1E);
        // The row is in the high byte and the column in the low one: after the seven characters of
        // "115,200" the column is 17, which gives 0x0311.
        EXPECT_EQ(pc::video_get_cursor(0), 3 << 8 | (10 + text.size())) << "the cursor ends after the text";
        // A scroll by zero lines blanks the window. Without it an "Unknown" left from one case
        // could satisfy the next, as four of them follow each other.
        fake.video().scroll_up(0, 7, 0, 0, 24, 79);
    }
}

}  // namespace
