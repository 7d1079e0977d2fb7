// dialog-text-check: lays out every dialog of resource scripts through the dialog manager, with
// the dialog's own font, and reports each text of a static, push button, check box or radio button
// that does not fit its control as the control draws it.
//
//   dialog-text-check [-I FOLDER]... [--allow SCRIPT:DIALOG:ID]... [--face FACE] SCRIPT.rc...
//
// --face names the face a program gives its dialogs' controls in place of the template's (at the
// template's size), for the scripts after it; --face "" goes back to the template's.
// Prints one line per cut text ("script: dialog NAME, control ID "text": ink to W x H, room w x h")
// and exits 1 when there is one that --allow does not name, 2 when a script does not compile.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>
#include <set>
#include <string>
#include <vector>

#include "ResourceScript.h"
#include "win/WinBitmap.h"
#include "win/WinControlStyles.h"
#include "win/WinDC.h"
#include "win/WinDialog.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinMessage.h"
#include "win/WinPaint.h"
#include "win/WinShapes.h"
#include "win/WinText.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowTree.h"
#include "win/WinWindowValues.h"

namespace {

// As the controls draw their labels (platform/win/src/controls/Button.cpp): a push button's text
// inside its 2-pixel frame (and the default button's extra dark line), a check box's or radio
// button's after its 13-pixel box and a 4-pixel gap.
constexpr int kPushInset = 2;
constexpr int kCheckBoxAndGap = 13 + 4;

struct Cut {
    std::string dialog;
    int id = 0;
    std::string text;
    SIZE ink{};  // to where the text is inked
    SIZE room{};
    int coveredBy = 0;  // the id of a later control drawn over the text, if that is what cuts it
};

INT_PTR QuietDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

std::string ClassOf(HWND control)
{
    char name[64] = "";
    GetClassNameA(control, name, sizeof name);
    return win::FoldCase(name);
}

std::string TextOf(HWND control)
{
    const int length = GetWindowTextLengthA(control);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(control, text.data(), length + 1)));
    return text;
}

// Where the text's ink lies when it is laid out in `width` pixels from the top left corner with
// these DrawText flags, without clipping: what a person would see of it. Advance widths decide the
// line breaks, as they do on the screen; the blank columns after a line's last letter and the
// rows of the cell above and below the letters need no room.
struct Ink {
    int left = 0, right = 0;  // inked columns, right exclusive
    int top = 0, bottom = 0;  // inked rows, bottom exclusive
    int lineHeight = 0;
};

Ink InkOf(HDC screen, HFONT font, const std::string& text, int width, UINT format)
{
    constexpr int kSlack = 400;  // room for text that sticks out
    RECT measure{0, 0, width, 0};
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ oldFont = SelectObject(dc, font);
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &measure, format | DT_CALCRECT);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    const int canvasWidth = std::max<int>(width, measure.right) + kSlack;
    const int canvasHeight = static_cast<int>(measure.bottom) + metrics.tmHeight;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = canvasWidth;
    info.bmiHeader.biHeight = -canvasHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP canvas = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ oldBitmap = SelectObject(dc, canvas);
    RECT all{0, 0, canvasWidth, canvasHeight};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    RECT r{0, 0, width, canvasHeight};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_NOCLIP);
    Ink ink;
    ink.lineHeight = metrics.tmHeight;
    ink.top = canvasHeight;
    ink.left = canvasWidth;
    const auto* pixels = static_cast<const uint32_t*>(bits);
    for (int y = 0; bits && y < canvasHeight; ++y)
        for (int x = 0; x < canvasWidth; ++x)
            if ((pixels[static_cast<size_t>(y) * canvasWidth + x] & 0xFFFFFF) != 0xFFFFFF) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x + 1);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y + 1);
            }
    if (ink.bottom == 0)
        ink.top = ink.left = 0;
    SelectObject(dc, oldBitmap);
    DeleteObject(canvas);
    SelectObject(dc, oldFont);
    DeleteDC(dc);
    return ink;
}

// The room a control gives its label and how the label is laid out there; false for controls
// whose label is not text.
bool LabelRoom(HWND control, const std::string& className, SIZE& room, UINT& format)
{
    const DWORD style = static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE));
    RECT client{};
    GetClientRect(control, &client);
    room = SIZE{client.right - client.left, client.bottom - client.top};
    if (className == "STATIC") {
        const DWORD kind = style & SS_TYPEMASK;
        if (kind != SS_LEFT && kind != SS_CENTER && kind != SS_RIGHT && kind != SS_SIMPLE && kind != SS_LEFTNOWORDWRAP)
            return false;
        if (style & (SS_ENDELLIPSIS | SS_PATHELLIPSIS))
            return false;  // shortened on purpose
        const bool oneLine = kind == SS_SIMPLE || kind == SS_LEFTNOWORDWRAP || (style & SS_CENTERIMAGE);
        format = (oneLine ? DT_SINGLELINE : DT_WORDBREAK | DT_EXPANDTABS) | ((style & SS_NOPREFIX) ? DT_NOPREFIX : 0);
        return true;
    }
    if (className != "BUTTON" || (style & (BS_BITMAP | BS_ICON)))
        return false;
    const DWORD type = style & BS_TYPEMASK;
    format = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
    switch (type) {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON: {
        const int inset = kPushInset + (type == BS_DEFPUSHBUTTON ? 1 : 0);
        room.cx -= 2 * inset;
        room.cy -= 2 * inset;
        return true;
    }
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        if (style & BS_PUSHLIKE) {
            room.cx -= 2 * kPushInset;
            room.cy -= 2 * kPushInset;
        } else {
            room.cx -= kCheckBoxAndGap;
        }
        return true;
    default: return false;  // group boxes, owner-drawn buttons
    }
}

// The control's font with another face, made once per font and face.
HFONT WithFace(HFONT font, const std::string& face)
{
    static std::map<std::pair<HFONT, std::string>, HFONT> made;
    auto& slot = made[{font, face}];
    if (!slot) {
        LOGFONTA logical{};
        GetObjectA(font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT), sizeof logical, &logical);
        std::memset(logical.lfFaceName, 0, sizeof logical.lfFaceName);
        std::strncpy(logical.lfFaceName, face.c_str(), sizeof logical.lfFaceName - 1);
        slot = CreateFontIndirectA(&logical);
    }
    return slot;
}

// A visible control made after this one (so drawn over it) that covers part of its text; group
// boxes draw only their frame and title and are left out.
HWND CoveringSibling(HWND dialog, HWND control, const Ink& ink, int shift)
{
    RECT box{};
    GetWindowRect(control, &box);
    const RECT inked{box.left + ink.left, box.top + ink.top + shift, box.left + ink.right, box.top + ink.bottom + shift};
    for (HWND later = GetWindow(control, GW_HWNDNEXT); later; later = GetWindow(later, GW_HWNDNEXT)) {
        const DWORD style = static_cast<DWORD>(GetWindowLongA(later, GWL_STYLE));
        if (!(style & WS_VISIBLE) || GetParent(later) != dialog)
            continue;
        if (ClassOf(later) == "BUTTON" && (style & BS_TYPEMASK) == BS_GROUPBOX)
            continue;
        if (ClassOf(later) == "STATIC" && ((style & SS_TYPEMASK) == SS_ETCHEDFRAME || (style & SS_TYPEMASK) == SS_BLACKFRAME ||
                                           (style & SS_TYPEMASK) == SS_GRAYFRAME || (style & SS_TYPEMASK) == SS_WHITEFRAME ||
                                           (style & SS_TYPEMASK) == SS_ETCHEDHORZ || (style & SS_TYPEMASK) == SS_ETCHEDVERT))
            continue;  // frames draw lines only
        RECT other{};
        GetWindowRect(later, &other);
        if (other.left < inked.right && inked.left < other.right && other.top < inked.bottom && inked.top < other.bottom)
            return later;
    }
    return nullptr;
}

void CheckDialog(const std::string& name, HWND dialog, const std::string& face, std::vector<Cut>& cuts)
{
    HDC screen = GetDC(nullptr);
    for (HWND control = GetWindow(dialog, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
        // A control hidden in the template is a placeholder or is placed by the code that shows it.
        if (!(GetWindowLongA(control, GWL_STYLE) & WS_VISIBLE))
            continue;
        const std::string className = ClassOf(control);
        const std::string text = TextOf(control);
        SIZE room{};
        UINT format = 0;
        if (text.empty() || !LabelRoom(control, className, room, format))
            continue;
        HFONT font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
        if (!face.empty())
            font = WithFace(font, face);
        const Ink ink = InkOf(screen, font, text, std::max<int>(room.cx, 1), format);
        // One line is centred in a button's room, and stands at the top of a static's.
        const bool centred = className == "BUTTON" && (format & DT_SINGLELINE);
        const int shift = centred ? (room.cy - ink.lineHeight) / 2 : 0;
        if (ink.right > room.cx || ink.top + shift < 0 || ink.bottom + shift > room.cy)
            cuts.push_back(Cut{name, GetDlgCtrlID(control), text, SIZE{ink.right, ink.bottom + shift}, room});
        else if (HWND over = CoveringSibling(dialog, control, ink, shift))
            cuts.push_back(Cut{name, GetDlgCtrlID(control), text, SIZE{ink.right, ink.bottom + shift}, room,
                               GetDlgCtrlID(over)});
    }
    ReleaseDC(nullptr, screen);
}

std::string NameOf(const rc::Resource& r) { return r.name.empty() ? std::to_string(r.id) : r.name; }

std::string OneLine(std::string text)
{
    std::replace(text.begin(), text.end(), '\n', ' ');
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> includeDirs;
    std::vector<std::pair<std::string, std::string>> scripts;  // and the face for their controls
    std::string face;
    std::set<std::string> allowed;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "-I" && i + 1 < argc)
            includeDirs.push_back(argv[++i]);
        else if (argument == "--allow" && i + 1 < argc)
            allowed.insert(argv[++i]);
        else if (argument == "--face" && i + 1 < argc)
            face = argv[++i];
        else if (argument.rfind("-I", 0) == 0 && argument.size() > 2)
            includeDirs.push_back(argument.substr(2));
        else
            scripts.emplace_back(argument, face);
    }
    if (scripts.empty()) {
        std::fprintf(stderr, "usage: dialog-text-check [-I FOLDER]... [--allow SCRIPT:DIALOG:ID]... [--face FACE] SCRIPT.rc...\n");
        return 2;
    }
    // Templates of child dialogs (property pages, parts of other windows) need a parent.
    HWND parent = CreateWindowExA(0, "#32770", "", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    int dialogs = 0, labels = 0, unexpected = 0;
    for (const auto& [path, scriptFace] : scripts) {
        rc::ResourceScript script;
        if (!script.Compile(path, includeDirs)) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), script.Error().c_str());
            return 2;
        }
        const std::string file = path.substr(path.find_last_of('/') + 1);
        for (const rc::Resource& resource : script.Resources()) {
            if (!resource.typeName.empty() || resource.typeId != rc::kDialog || resource.data.size() < 18)
                continue;
            // A control of a class this tool does not have is left out rather than failing the
            // dialog: the others are still checked.
            std::vector<uint8_t> data = resource.data;
            const bool extended = data[2] == 0xFF && data[3] == 0xFF;
            const size_t styleAt = extended ? 12 : 0;
            data[styleAt] |= static_cast<uint8_t>(DS_NOFAILCREATE);
            const DWORD style = static_cast<DWORD>(data[styleAt]) | static_cast<DWORD>(data[styleAt + 1]) << 8 |
                                static_cast<DWORD>(data[styleAt + 2]) << 16 | static_cast<DWORD>(data[styleAt + 3]) << 24;
            HWND dialog = CreateDialogIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(data.data()),
                                                     parent, QuietDialog, 0);
            if (!dialog) {
                std::fprintf(stderr, "%s: dialog %s could not be made (style 0x%08X)\n", file.c_str(),
                             NameOf(resource).c_str(), static_cast<unsigned>(style));
                ++unexpected;
                continue;
            }
            ++dialogs;
            std::vector<Cut> cuts;
            CheckDialog(NameOf(resource), dialog, scriptFace, cuts);
            for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
                ++labels;
            for (const Cut& cut : cuts) {
                const std::string key = file + ":" + cut.dialog + ":" + std::to_string(cut.id);
                const bool allow = allowed.count(key) != 0;
                unexpected += allow ? 0 : 1;
                const std::string covered = cut.coveredBy ? ", covered by control " + std::to_string(cut.coveredBy) : "";
                std::printf("%s: dialog %s, control %d \"%s\": ink to %d x %d, room %d x %d%s%s\n", file.c_str(),
                            cut.dialog.c_str(), cut.id, OneLine(cut.text).c_str(), static_cast<int>(cut.ink.cx),
                            static_cast<int>(cut.ink.cy), static_cast<int>(cut.room.cx), static_cast<int>(cut.room.cy),
                            covered.c_str(), allow ? " (allowed)" : "");
            }
            DestroyWindow(dialog);
        }
    }
    DestroyWindow(parent);
    std::printf("%d dialogs, %d controls checked; %d cut texts not allowed\n", dialogs, labels, unexpected);
    return unexpected ? 1 : 0;
}
