/*
 * Looks up a message text and cuts one part out of it. The lookup goes through FindMessage, while
 * FirstPart and FindShortcutMarker find where to cut. Where a getter has two forms, the one
 * returning a string calls the other and drops its result, so a failure shows there as empty text.
 * The getters leave the access-key marks in; stripping them is a separate step for the caller.
 */
#include "CtvLabel.h"

#include "core/CtvMessageServer.h"

namespace {

const CtvString kLineFeed = "\n";
const CtvString kTab = "\t";
const CtvString kShortcutMarker = "\\t";  // written out as a backslash and a "t"

bool FindMessage(int messageId, CtvString& text)
{
    // The id -1 is turned away before the server is asked.
    return messageId != -1 && CtvMessageServer::GetInstance()->Lookup(messageId, text);
}

// The first part of a text: everything before the first line feed.
CtvString FirstPart(const CtvString& text)
{
    const int end = text.Find(kLineFeed, 0);
    return end < 0 ? text : text.Left(end);
}

// Where the shortcut marker of a label starts and how long it is; false when it has none.
bool FindShortcutMarker(const CtvString& label, int& start, int& length)
{
    // The written-out marker is tried first, so it wins over a tab even when the tab stands
    // earlier.
    start = label.Find(kShortcutMarker, 0);
    length = 2;
    if (start < 0) {
        start = label.Find(kTab, 0);
        length = 1;
    }
    return start >= 0;
}

}  // namespace

bool CtvLabel::GetLabelText(int messageId, CtvString& out)
{
    CtvString text;
    if (!FindMessage(messageId, text))
        return false;
    CtvString label = FirstPart(text);
    int start = 0, length = 0;
    if (FindShortcutMarker(label, start, length))
        label = label.Left(start);
    out = label;
    return true;
}

CtvString CtvLabel::GetLabelText(int messageId)
{
    CtvString out;
    GetLabelText(messageId, out);
    return out;
}

bool CtvLabel::GetShortcutText(int messageId, CtvString& out)
{
    CtvString text;
    if (!FindMessage(messageId, text))
        return false;
    const CtvString label = FirstPart(text);
    int start = 0, length = 0;
    if (!FindShortcutMarker(label, start, length))
        return false;
    // In "&New", tab, "Ctrl+N" the marker starts at 4 with length 1, so the shortcut starts at 5;
    // a written-out marker would make it 6.
    out = label.Mid(start + length, -1);
    return true;
}

CtvString CtvLabel::GetShortcutText(int messageId)
{
    CtvString out;
    GetShortcutText(messageId, out);
    return out;
}

bool CtvLabel::GetStatusText(int messageId, CtvString& out)
{
    CtvString text;
    if (!FindMessage(messageId, text))
        return false;
    const int first = text.Find(kLineFeed, 0);
    if (first < 0) {
        out = CtvString();
        return true;
    }
    out = FirstPart(text.Mid(first + 1, -1));
    return true;
}

CtvString CtvLabel::GetStatusText(int messageId)
{
    CtvString out;
    GetStatusText(messageId, out);
    return out;
}

CtvString CtvLabel::MessageTooltipText(int messageId)
{
    CtvString text;
    if (!FindMessage(messageId, text))
        return CtvString();
    const int first = text.Find(kLineFeed, 0);
    const int second = first < 0 ? -1 : text.Find(kLineFeed, first + 1);
    // Unlike the other parts, the tooltip runs to the end of the text, further line feeds
    // included.
    return second < 0 ? CtvString() : text.Mid(second + 1, -1);
}

void CtvStripAmpersands(CtvString& text)
{
    std::u16string stripped;
    const int length = text.GetLength();
    for (int i = 0; i < length; ++i) {
        const char16_t unit = text.GetAt(i);
        // The length test lets a final "&" through to be kept: "&&&" becomes "&&", one from the
        // pair and one from the end.
        if (unit == u'&' && i + 1 < length) {
            if (text.GetAt(i + 1) == u'&') {
                stripped += u'&';
                ++i;
            }
            continue;
        }
        stripped += unit;
    }
    text = stripped;
}
