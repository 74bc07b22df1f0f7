/*
 * Checks LimitEdit, which takes the text before and after an edit and the selection after it, and
 * returns the text and selection kept under an EditLimits. A table covers typing, pasting,
 * wrapping, Backspace joins and binding cuts. The helpers for read lengths, read text, character
 * counts and line counts are checked after it.
 */
#include "frontend/ui/edit_limiter.h"
#include "platform/cp932.h"

#include <gtest/gtest.h>

using ui::EditLimits;
using ui::LimitEdit;

namespace {

// The last flag is on only here: with it off, the same limits give a read length of 4 instead of
// 7, as the last test shows.
const EditLimits kName{4, 3, 1, true};  // the name entry: 3 characters, 1 line

// One edit per row: prev is the text before it, text and the selection are what the box holds
// after it, backspace marks a Backspace key, and binding marks the cut made at binding, where prev
// and text are equal and longer text is trimmed.
struct Case {
    const char* what;
    EditLimits limits;
    std::string prev, text;
    int selStart, selEnd;
    bool backspace, binding;
    std::string wantText;
    int wantStart, wantEnd;
};

}  // namespace

TEST(EditLimiter, Table) {
    const std::string A = SJ("Ａ"), B = SJ("Ｂ"), C = SJ("Ｃ"), D = SJ("Ｄ"), E = SJ("Ｅ");
    // Four characters per line over two or three lines: a fifth character opens a new CRLF line,
    // and the caret moves past the two inserted bytes, from 5 to 7.
    const EditLimits twoLines{64, 4, 2, false}, threeLines{64, 4, 3, false};
    const Case cases[] = {
        {"aaa selected, one letter", kName, "aaa", "b", 1, 1, false, false, "b", 1, 1},
        {"second letter", kName, "b", "bc", 2, 2, false, false, "bc", 2, 2},
        {"third letter", kName, "bc", "bcd", 3, 3, false, false, "bcd", 3, 3},
        {"fourth letter refused", kName, "bcd", "bcde", 4, 4, false, false, "bcd", 3, 3},
        {"abc, typed after a", kName, "abc", "axbc", 2, 2, false, false, "abc", 2, 2},
        {"abc, typed at the end", kName, "abc", "abcx", 4, 4, false, false, "abc", 3, 3},
        {"six letters pasted into the empty box", kName, "", "abcdef", 6, 6, false, false, "", 0, 0},
        {"three full-width fit", kName, A + B, A + B + C, 6, 6, false, false, A + B + C, 6, 6},
        {"a fourth full-width refused", kName, A + B + C, A + B + C + D, 8, 8, false, false, A + B + C, 6, 6},
        // The read cuts the last character after its lead byte, which wraps.
        {"half-width before three full-width", kName, A + B + C, "a" + A + B + C, 1, 1, false, false, A + B + C, 1,
         1},
        {"five letters cut at binding", kName, "abcde", "abcde", 0, 0, false, true, "abc", 0, 0},
        {"five full-width cut at binding", kName, A + B + C + D + E, A + B + C + D + E, 0, 0, false, true, A + B + C, 0,
         0},
        {"wrap to a second line", twoLines, "abcd", "abcde", 5, 5, false, false, "abcd\r\ne", 7, 7},
        {"wrap joins the next line and wraps again", threeLines, "abcd\r\nefgh", "abcdX\r\nefgh", 5, 5, false, false,
         "abcd\r\nXefg\r\nh", 7, 7},
        {"wrap past the last line undone", twoLines, "abcd\r\nefgh", "abcdX\r\nefgh", 5, 5, false, false,
         "abcd\r\nefgh", 6, 6},  // the old caret would stand on the LF
        {"Backspace join refused under a full line", twoLines, "abcd\r\nef", "abcdef", 4, 4, true, false,
         "abcd\r\nef", 4, 4},
        {"Backspace join allowed", twoLines, "ab\r\nef", "abef", 2, 2, true, false, "abef", 2, 2},
        {"a join without Backspace wraps instead", twoLines, "abcd\r\nef", "abcdef", 4, 4, false, false,
         "abcd\r\nef", 6, 6},
        {"no caret between CR and LF", twoLines, "abcd\r\nef", "abcd\r\nef", 5, 5, false, false, "abcd\r\nef", 6, 6},
        {"no limits", EditLimits{64, -1, -1, false}, "", "abcdefgh", 8, 8, false, false, "abcdefgh", 8, 8},
    };
    // Every check streams the row's description, so a failing row names itself.
    for (const Case& c : cases) {
        auto r = LimitEdit(c.prev, c.text, c.selStart, c.selEnd, c.limits, c.backspace, c.binding);
        EXPECT_EQ(r.text, c.wantText) << c.what;
        EXPECT_EQ(r.selStart, c.wantStart) << c.what;
        EXPECT_EQ(r.selEnd, c.wantEnd) << c.what;
    }
}

TEST(EditLimiter, ReadLengthAndCounting) {
    EXPECT_EQ(ui::EditReadLength(kName), 7);
    EXPECT_EQ(ui::EditReadLength({4, 3, 1, false}), 4);
    // Asked for 7, the read returns six characters, keeping one place back as for a terminator.
    EXPECT_EQ(ui::ReadItemText("abcdefgh", 7), "abcdef");
    // The 8191 asked for is cut to 5119 bytes, one less than the buffer holds.
    EXPECT_EQ(ui::ReadItemText(std::string(6000, 'x'), 8191).size(), 5119u);  // the 5120-byte buffer
    // With the flag on, each full-width character counts once: the three letters, the CR and d
    // give 5 across the 9 bytes.
    EXPECT_EQ(ui::EditLength(SJ("ＡｂＣ") + "\r\nd", 0, 9, true), 5);          // CR counts, LF does not
    // With the flag off, the five bytes count 5, CR and LF both included.
    EXPECT_EQ(ui::EditLength("ab\r\nd", 0, 5, false), 5);
    // The trailing CRLF opens an empty third line.
    EXPECT_EQ(ui::EditLineCount("a\r\nb\r\n"), 3);
}
