// Asks for a file of the project that cannot be found, such as a texture's image.
#pragma once

#include "core/CtvNotifier.h"
#include "core/CtvString.h"

// Published with the missing path. A subscriber that finds a replacement (usually by asking the
// user) puts its path into the notifier and marks it found; subscribers receive it through a const
// reference, so both are written through const setters.
class CtvFileNotFoundNotifier : public CtvNotifier {
public:
    static constexpr int kFamily = 1000008;

    explicit CtvFileNotFoundNotifier(const CtvString& path) : CtvNotifier(kFamily, 0), m_path(path) {}

    const CtvString& GetPath() const { return m_path; }
    void SetPath(const CtvString& path) const { m_path = path; }
    bool IsFound() const { return m_found; }
    void SetFound(bool found) const { m_found = found; }

private:
    mutable CtvString m_path;
    mutable bool m_found = false;
};
