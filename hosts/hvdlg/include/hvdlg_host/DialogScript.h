// Runs a dialog export of the library the way a person works its dialogs: the script's steps act
// inside the export's modal loops as each dialog shows, every dialog shown (and each of its tabs)
// is captured as a PNG, and the export's result comes back with what went wrong on the way.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "win/WinTypes.h"

namespace win::testing {
class Driver;
}

namespace hvdlg_host {

class HostLink;

class DialogScript {
public:
    // Waits until the dialog of that resource id shows; the steps after it act on it.
    DialogScript& WaitFor(int32_t dialogId);
    // Focuses an edit, selects all of its text and types `text` over it.
    DialogScript& Type(int32_t controlId, std::string text);
    DialogScript& Focus(int32_t controlId);
    DialogScript& Click(int32_t controlId);
    // Ends the dialog with `button` (IDOK, IDCANCEL) as the run ends dialogs: its button is clicked
    // or, when it has none, the command is sent as its keys would.
    DialogScript& End(int button);
    // Picks the entry `item` of a list or combo box.
    DialogScript& Select(int32_t controlId, std::string item);
    DialogScript& Key(int virtualKey);
    // Answers the next message box with `button`, checking that it shows `text` (any text when none
    // is given).
    DialogScript& AnswerMessageBox(int button, std::optional<std::string> text = std::nullopt);
    // Answers the next open or save dialog with these files (POSIX paths), or cancels it.
    DialogScript& AnswerFileDialog(std::vector<std::string> posixPaths);
    DialogScript& CancelFileDialog();
    // A step of the test's own on the current dialog.
    DialogScript& Do(std::string name, std::function<void(HWND dialog)> action);

    struct Step {
        std::string name;
        int32_t dialogId = 0;  // WaitFor
        int32_t controlId = 0;
        std::function<void(win::testing::Driver&, HWND dialog, HWND control)> action;
        bool needsControl = false;
        int answer = 0;  // AnswerMessageBox: the button, and the text in `boxText`
        std::optional<std::string> boxText = std::nullopt;
        bool fileAnswer = false;  // AnswerFileDialog (`files`) or CancelFileDialog (no files)
        std::vector<std::string> files = {};
    };
    const std::vector<Step>& Steps() const { return m_steps; }

private:
    std::vector<Step> m_steps;
};

struct RunOptions {
    std::string folder = ".";  // where the PNGs go (POSIX)
    std::string prefix;  // "<prefix>-<dialog id>.png"; without one "<dialog id>.png"
    bool captureTabs = true;  // one PNG per tab, each tab selected in turn before the script runs
    uint64_t waitLimit = 10000;  // virtual milliseconds a WaitFor waits
    // After the script, each dialog that waits (a message box too) is ended with this button (IDOK
    // or IDCANCEL) as it comes, however many follow one another; 0: the script ends them.
    int endWith = 0;
    // Ids of dialogs that load no host connection (the door dialog), in the order they show: they
    // name those dialogs' pictures; past them a dialog without an id is "dialog<n>".
    std::vector<int32_t> unlinkedIds;
    // On a display a person ends the dialogs: when set (and endWith is 0), `handOver` is called once
    // the script has run, and from then on `waitForPerson` each time the loop has nothing else to
    // do (it waits a moment for the display's input); dialogs that show meanwhile are captured too.
    std::function<void()> handOver;
    std::function<void()> waitForPerson;
};

struct ExportRun {
    int64_t result = 0;
    std::vector<std::string> captures;  // the files written, in order
    std::vector<std::string> errors;  // steps that could not act, dialogs that never showed
    std::vector<std::string> messages;  // texts of the message boxes shown, in order
    std::vector<std::string> layout;  // what each picture shows cut or over a frame (CheckLayout)
};

// Runs `call` (the export) with `script`; `link` names the dialogs by the ids they loaded with.
ExportRun RunExport(win::testing::Driver& driver, HostLink& link, const std::function<int64_t()>& call,
                    const DialogScript& script, const RunOptions& options = {});

// Compares each control's text with the expected UTF-8 text and checks that every character
// outside ASCII has a glyph of its own in the control's font (its image differs from that of an
// unassigned code point). One line per fault, naming the dialog, the control and the character.
std::vector<std::string> CheckTexts(win::testing::Driver& driver, HWND dialog, const std::string& dialogName,
                                    const std::map<int32_t, std::string>& expected);

}  // namespace hvdlg_host
