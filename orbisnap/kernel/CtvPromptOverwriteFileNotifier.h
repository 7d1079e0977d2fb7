// The question whether an existing file may be overwritten.
#pragma once

#include "KernelNotifierFamilies.h"
#include "core/CtvNotifier.h"
#include "core/CtvString.h"

// Published with the answer false; a subscriber that allows the overwrite sets it to true, and the
// publisher reads it after the publish returns.
class CtvPromptOverwriteFileNotifier : public CtvNotifier {
public:
    explicit CtvPromptOverwriteFileNotifier(const CtvString& fileName)
        : CtvNotifier(kPromptOverwriteFileNotifierFamily, 0), m_fileName(fileName)
    {
    }

    const CtvString& GetFileName() const { return m_fileName; }
    bool GetAnswer() const { return m_answer; }
    void SetAnswer(bool answer) const { m_answer = answer; }

private:
    CtvString m_fileName;
    mutable bool m_answer = false;
};
