// Asks the user for a shot's image file that cannot be found.
#pragma once

#include "KernelNotifierFamilies.h"
#include "core/CtvNotifier.h"
#include "core/CtvString.h"

// Published with the name of the missing file. A subscriber that finds a replacement (usually by
// asking the user) puts its path into the text and marks the notifier found; subscribers receive
// it through a const reference, so both are written through const setters.
class CtvShotNotFoundNotifier : public CtvNotifier {
public:
    explicit CtvShotNotFoundNotifier(const CtvString& text)
        : CtvNotifier(kShotNotFoundNotifierFamily, 0), m_text(text)
    {
    }

    const CtvString& GetText() const { return m_text; }
    void SetText(const CtvString& text) const { m_text = text; }
    bool IsFound() const { return m_found; }
    void SetFound(bool found) const { m_found = found; }

private:
    mutable CtvString m_text;
    mutable bool m_found = false;
};
