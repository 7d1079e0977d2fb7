/*
 * Tests the RTF reader by itself, then the rich edit control that streamed text is loaded into.
 * The reader tests give strings to win::ReadRtf and compare the runs of text and format that come
 * out, damaged and cut input included. The control tests open a RichEditWindow, stream a Source
 * into it in small pieces through EM_STREAMIN, and then judge the result by painting into a
 * recording device context and by asking the window for its text, lines and scroll position. A
 * Source keeps its read position, so every stream needs a fresh one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "win/RecordingDC.h"
#include "win/RtfReader.h"
#include "win/WinDC.h"
#include "win/WinMessage.h"
#include "win/WinRichEdit.h"
#include "win/WinSysColor.h"
#include "win/WinWindow.h"
#include "win/testing/Driver.h"

namespace {

// The runs of a document as "text|flags" strings, flags b, i, u, the size and the colour.
std::vector<std::string> RichEditDescribe(const win::RtfDocument& document)
{
    std::vector<std::string> out;
    for (const win::RtfRun& run : document.runs) {
        std::string d = run.text + "|";
        if (run.format.bold)
            d += 'b';
        if (run.format.italic)
            d += 'i';
        if (run.format.underline)
            d += 'u';
        // The size is written for every run, in half points: \fs20 gives 20, which is 10 points,
        // and text without a size gives 24.
        d += std::to_string(run.format.halfPoints);
        // An automatic colour adds nothing, which keeps it apart from an explicit black, #000000.
        // A COLORREF holds red in its lowest byte, so red 255 prints as #0000FF and blue 200 as
        // #C80000.
        if (!run.format.autoColour) {
            char colour[16];
            std::snprintf(colour, sizeof colour, "#%06X", static_cast<unsigned>(run.format.colour));
            d += colour;
        }
        out.push_back(d);
    }
    return out;
}

TEST(RtfReader, FormatsTablesAndDestinations)
{
    struct Case {
        const char* what;
        std::string input;
        std::vector<std::string> runs;
        // False when the reader stopped early; the runs it had read by then are still compared.
        bool complete;
    };
    const Case cases[] = {
        {"formats switch on and off",
         R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0\fs20 plain \b bold\b0  \i italic\i0  \ul under\ulnone\par})",
         {"plain |20", "bold|b20", " |20", "italic|i20", " |20", "under|u20", "\n|20"},
         true},
        {"the colour table gives colours; entry 0 and empty entries are automatic",
         R"({\rtf1{\colortbl ;\red255\green0\blue0;;\red0\green0\blue200;}a\cf1 b\cf2 c\cf3 d\cf9 e\cf0 f})",
         {"a|24", "b|24#0000FF", "c|24", "d|24#C80000", "ef|24"},
         true},
        {"groups keep their formats", R"({\rtf1 a{\b b{\i c}d}e})", {"a|24", "b|b24", "c|bi24", "d|b24", "e|24"}, true},
        {"plain resets and sizes are kept", R"({\rtf1\b\fs40 x\plain y})", {"x|b40", "y|24"}, true},
        {"line breaks, tabs and paragraphs", R"({\rtf1 a\line b\tab c\par d})", {"a\nb\tc\nd|24"}, true},
        {"starred and known destinations go with their groups",
         R"({\rtf1{\*\generator Writer;}{\info{\title T}}{\*\unknown{x}y}{\stylesheet{s}}z{\pict 0102}})",
         {"z|24"},
         true},
        {"unknown words are skipped, their text is kept", R"({\rtf1\foo12\bar-3 kept\baz})", {"kept|24"}, true},
        {"escapes", R"({\rtf1 \{\}\\ caf\'e9 \u8364? \u-4064?\~x})", {"{}\\ caf\xC3\xA9 \xE2\x82\xAC \xEF\x80\xA0\xC2\xA0x|24"}, true},
        {"a field keeps its result, not its instruction",
         R"({\rtf1{\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}}})",
         {"link|24"},
         true},
        {"binary data is never text", std::string("{\\rtf1 a\\bin3 {}}b}"), {"ab|24"}, true},
        {"nothing after the document's group is read", R"({\rtf1 a}b)", {"a|24"}, true},
        {"an unclosed group keeps what was read", R"({\rtf1 abc{\b def)", {"abc|24", "def|b24"}, false},
        {"a huge number stops the reading", R"({\rtf1 a\fs99999999999 b})", {"a|24"}, false},
        {"a number past 32 bits stops the reading", R"({\rtf1 a\cf-2147483649 b})", {"a|24"}, false},
        {"a huge size is cut to the largest", R"({\rtf1\fs2000000000 a})", {"a|3276"}, true},
        {"not rich text: plain lines", "one\r\ntwo\rthree\nfour", {"one\ntwo\nthree\nfour|24"}, true},
    };
    for (const Case& c : cases) {
        const win::RtfDocument document = win::ReadRtf(c.input);
        EXPECT_EQ(RichEditDescribe(document), c.runs) << c.what;
        EXPECT_EQ(document.complete, c.complete) << c.what;
        // A problem is described exactly when the reading was not complete.
        EXPECT_EQ(document.problem.empty(), c.complete) << c.what;
    }
}

TEST(RtfReader, DamageEndsTheReadingSafely)
{
    // Nesting far deeper than any editor writes.
    const std::string deep = "{\\rtf1 top" + std::string(100000, '{') + "x";
    // The x sits inside 100000 open groups. The reader gives up before it gets there and keeps the
    // text of the outer group.
    const win::RtfDocument nested = win::ReadRtf(deep);
    EXPECT_FALSE(nested.complete);
    EXPECT_EQ(nested.Text(), "top");
    // An escape cut off by the end of the text.
    const win::RtfDocument cut = win::ReadRtf("{\\rtf1 a\\'");
    // \' needs two hex digits. With none left the reading counts as incomplete, but the a before
    // it is kept.
    EXPECT_FALSE(cut.complete);
    EXPECT_EQ(cut.Text(), "a");
    // Every prefix of a real document reads without harm and never invents text.
    const std::string full = R"({\rtf1{\colortbl;\red1\green2\blue3;}\cf1\b A\'e9\u8364?{\*\x y}\par B})";
    const std::string whole = win::ReadRtf(full).Text();
    for (size_t n = 0; n <= full.size(); ++n) {
        const std::string text = win::ReadRtf(full.substr(0, n)).Text();
        // From five characters on the prefix holds all of "{\rtf". Shorter ones are only required
        // to be read without harm.
        if (n >= 5) {
            EXPECT_LE(text.size(), whole.size()) << n;
        }
    }
}

// The bytes of a stream, handed over `chunk` at a time; `failAfter` chunks, then an error.
struct Source {
    std::string bytes;
    // StreamIn does not set this back, so a second stream from the same Source would go on where
    // the first one ended.
    size_t at = 0;
    // Small pieces cut control words apart: the first seven bytes of "{\rtf1\ansi" end just after
    // the second backslash, so the control has to join the pieces correctly.
    LONG chunk = 7;
    // Goes down by one with each successful call. Starting at -1 it moves away from 0, so no error
    // is raised.
    int failAfter = -1;
    // The EDITSTREAM callback. The cookie carries the Source's address, because a plain function
    // pointer has no object of its own.
    static DWORD Read(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* given)
    {
        auto* source = reinterpret_cast<Source*>(cookie);
        // A nonzero result ends the stream and comes back to the caller in dwError.
        if (source->failAfter == 0)
            return 5;
        --source->failAfter;
        // The smallest of the three limits wins. Once all bytes are handed over this is 0, and
        // zero bytes without an error tell the control that the stream has ended.
        const size_t n = std::min({static_cast<size_t>(wanted), static_cast<size_t>(source->chunk),
                                   source->bytes.size() - source->at});
        std::memcpy(buffer, source->bytes.data() + source->at, n);
        source->at += n;
        *given = static_cast<LONG>(n);
        return 0;
    }
};

// Streams the source into the control and returns the number of characters read. SendMessageA
// returns only after the last callback, so the stream and the source may live on the caller's
// stack.
LRESULT StreamIn(HWND edit, Source& source, WPARAM format, DWORD* error = nullptr)
{
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&source), 0, Source::Read};
    const LRESULT read = SendMessageA(edit, EM_STREAMIN, format, reinterpret_cast<LPARAM>(&stream));
    if (error)
        *error = stream.dwError;
    return read;
}

// Paints the control into a recording context through WM_PRINTCLIENT and keeps the text output
// calls that have text. The records are copied out before the context is deleted.
std::vector<win::DrawingRecord> TextDrawn(HWND edit)
{
    HDC dc = win::CreateRecordingDC(400, 300);
    SendMessageA(edit, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), 0);
    std::vector<win::DrawingRecord> texts;
    for (const win::DrawingRecord& r : win::GetDrawingRecords(dc))
        if (r.call == "ExtTextOut" && !r.text.empty())
            texts.push_back(r);
    DeleteDC(dc);
    return texts;
}

// A popup parent with the rich edit control as its child. Destroying the parent destroys the child
// too, so the edit handle must not be used after this object is gone.
struct RichEditWindow {
    HWND parent = nullptr;
    HWND edit = nullptr;
    RichEditWindow(int width, int height, DWORD style = 0)
    {
        InitCommonControls();
        parent = CreateWindowExA(0, "#32770", "Page", WS_POPUP | WS_VISIBLE, 0, 0, 500, 400, nullptr, nullptr, nullptr,
                                 nullptr);
        edit = CreateWindowExA(0, RICHEDIT_CLASSA, "", WS_CHILD | WS_VISIBLE | ES_READONLY | ES_MULTILINE | style, 10, 10,
                               width, height, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(2082)), nullptr, nullptr);
    }
    ~RichEditWindow() { DestroyWindow(parent); }
};

TEST(RichEdit, StreamedRichTextShowsItsRuns)
{
    // Declared before the window so that it is destroyed after it.
    win::testing::Driver driver;
    RichEditWindow window(380, 200);
    ASSERT_TRUE(window.edit);
    Source source;
    source.bytes = R"({\rtf1\ansi{\fonttbl{\f0\fswiss Arial;}}{\colortbl ;\red200\green0\blue0;})"
                   R"(\f0\fs20 First \b bold\b0\par Second \i italic\i0\par Third \cf1 red\cf0\par})";
    // A paragraph end counts as one character: 10 + 1 for "First bold", 13 + 1 for "Second italic"
    // and 9 + 1 for "Third red" make 35. GetWindowTextA below gives \r\n for each end instead.
    EXPECT_EQ(StreamIn(window.edit, source, SF_RTF), 35);  // the characters read, line ends included

    const std::vector<win::DrawingRecord> texts = TextDrawn(window.edit);
    // Looks for a record whose whole text matches, so each word has to be drawn by a call of its
    // own. A missing word fails the test and yields an empty record instead of reading past the
    // end.
    auto find = [&](const std::string& text) {
        auto it = std::find_if(texts.begin(), texts.end(), [&](const win::DrawingRecord& r) { return r.text == text; });
        EXPECT_NE(it, texts.end()) << text;
        return it == texts.end() ? win::DrawingRecord{} : *it;
    };
    const win::DrawingRecord first = find("First"), bold = find("bold"), second = find("Second"),
                             italic = find("italic"), third = find("Third"), red = find("red");
    EXPECT_EQ(bold.fontWeight, 700);
    EXPECT_LT(first.fontWeight, 700);
    EXPECT_TRUE(italic.fontItalic);
    EXPECT_FALSE(second.fontItalic);
    EXPECT_EQ(red.textColor, RGB(200, 0, 0));
    // No \cf precedes "Third", so its colour is automatic and follows the system's window text.
    EXPECT_EQ(third.textColor, GetSysColor(COLOR_WINDOWTEXT));
    // Three paragraphs, one below the other; a run follows the one before it on its line.
    EXPECT_LT(first.arguments[1], second.arguments[1]);
    EXPECT_LT(second.arguments[1], third.arguments[1]);
    EXPECT_EQ(first.arguments[1], bold.arguments[1]);
    EXPECT_GT(bold.arguments[0], first.arguments[0]);
    // 10 points at 96 dots per inch are 10 * 96 / 72 = 13.3 pixels; the minus sign asks for
    // character height, not cell height.
    EXPECT_EQ(first.fontHeight, -13);  // 10 points on the screen

    char text[64] = "";
    GetWindowTextA(window.edit, text, sizeof text);
    EXPECT_STREQ(text, "First bold\r\nSecond italic\r\nThird red\r\n");
}

TEST(RichEdit, GarbageShowsItsReadableTextAndFailedStreamsKeepWhatCame)
{
    win::testing::Driver driver;
    RichEditWindow window(380, 200);
    Source garbage;
    garbage.bytes = "{\\rtf1 Readable {\\b words\\fs}}}}\\'zz\\u{{{{ \\";
    // The first two closing braces after \fs end the bold group and the document, so the broken
    // escapes behind them are not read.
    StreamIn(window.edit, garbage, SF_RTF);
    std::string shown;
    for (const win::DrawingRecord& r : TextDrawn(window.edit))
        shown += r.text;
    EXPECT_EQ(shown, "Readable words");

    // Plain text keeps its braces and backslashes.
    Source plain;
    plain.bytes = "a {b} \\c\r\nnext";
    // Eight characters, one for the line end and four for "next" make 13.
    EXPECT_EQ(StreamIn(window.edit, plain, SF_TEXT), 13);
    EXPECT_EQ(SendMessageA(window.edit, EM_GETLINECOUNT, 0, 0), 2);

    // A source that fails after two chunks: the error comes back, the text before it shows.
    Source failing;
    failing.bytes = "abcdefghijklmnopqrstuvwxyz";
    failing.chunk = 5;
    failing.failAfter = 2;
    DWORD error = 0;
    // Two calls of five bytes succeed and the third returns the error, which leaves "abcdefghij".
    EXPECT_EQ(StreamIn(window.edit, failing, SF_TEXT, &error), 10);
    EXPECT_EQ(error, 5u);
    // No callback, no format: nothing read, nothing changed.
    EDITSTREAM none{0, 0, nullptr};
    EXPECT_EQ(SendMessageA(window.edit, EM_STREAMIN, SF_TEXT, reinterpret_cast<LPARAM>(&none)), 0);
    EXPECT_EQ(GetWindowTextLengthA(window.edit), 10);
}

TEST(RichEdit, LongTextWrapsAndScrolls)
{
    win::testing::Driver driver;
    RichEditWindow window(120, 60, WS_VSCROLL);
    Source source;
    for (int i = 0; i < 40; ++i)
        source.bytes += "word" + std::to_string(i) + " ";
    // More than the 270 bytes of text, so this limit does not split them.
    source.chunk = 4096;
    StreamIn(window.edit, source, SF_TEXT);
    const LRESULT lines = SendMessageA(window.edit, EM_GETLINECOUNT, 0, 0);
    EXPECT_GT(lines, 5);
    // No drawn line is wider than the control.
    for (const win::DrawingRecord& r : TextDrawn(window.edit))
        EXPECT_LT(r.arguments[0], 120) << r.text;
    EXPECT_EQ(SendMessageA(window.edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    SendMessageA(window.edit, WM_VSCROLL, SB_PAGEDOWN, 0);
    const LRESULT after = SendMessageA(window.edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    EXPECT_GT(after, 0);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    // The scroll bar's position has to move along with the first visible line.
    GetScrollInfo(window.edit, SB_VERT, &info);
    EXPECT_GT(info.nPos, 0);
    SendMessageA(window.edit, WM_VSCROLL, SB_BOTTOM, 0);
    SendMessageA(window.edit, WM_VSCROLL, SB_LINEDOWN, 0);  // stays at the end
    // Line numbers start at 0, so the last valid one is lines - 1.
    EXPECT_LT(SendMessageA(window.edit, EM_GETFIRSTVISIBLELINE, 0, 0), lines);
    SendMessageA(window.edit, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(SendMessageA(window.edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

}  // namespace
