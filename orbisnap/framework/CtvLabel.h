// The parts of a message text: label, shortcut, status-bar prompt and tooltip.
#pragma once

#include "core/CtvString.h"

// A message text of the message server has up to three parts separated by line feeds: the label
// (a menu or button text, "&" marking the access key, optionally followed by a shortcut after a
// tab character or the two characters backslash and "t"), the status-bar prompt and the tooltip.
// "&New\tCtrl+N\nCreate a new document\nNew". A missing message, and the id -1, fail or give the
// empty text.
class CtvLabel {
public:
    // The label without its shortcut.
    static bool GetLabelText(int messageId, CtvString& out);
    static CtvString GetLabelText(int messageId);
    // The text after the shortcut marker of the label; fails when the label has none.
    static bool GetShortcutText(int messageId, CtvString& out);
    static CtvString GetShortcutText(int messageId);
    // The second part; empty (and a success) when the text has one part only.
    static bool GetStatusText(int messageId, CtvString& out);
    static CtvString GetStatusText(int messageId);
    // The third part; empty when there are fewer.
    static CtvString MessageTooltipText(int messageId);
};

// Removes the access-key marks in place: "&" before another character goes, "&&" leaves one "&",
// and a final "&" stays.
void CtvStripAmpersands(CtvString& text);
