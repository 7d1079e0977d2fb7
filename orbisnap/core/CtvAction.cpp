/*
 * Gives actions empty default steps, a redo that runs Prepare, Do and Finish again, and a display
 * name taken from the message catalogue or, with no message id, cut from the run-time class name.
 */
#include "CtvAction.h"

#include <string>

#include "CtvMessageServer.h"
#include "PlainClassName.h"

CtvString CtvAction::GetClassName() const { return CtvString(PlainClassName(typeid(*this))); }

CtvString CtvAction::GetDisplayName() const
{
    if (m_messageId != -1)
        return CtvMessageServer::GetInstance()->GetMessage(m_messageId);

    constexpr std::size_t kPrefixLength = 3;  // "C" and the component's two letters
    constexpr std::size_t kSuffixLength = 6;  // "Action"
    const std::string className = GetClassName().ToStdString();
    // "CtvAction" has exactly nine characters and gives an empty name; stopping here also keeps
    // the unsigned length below from wrapping.
    if (className.size() <= kPrefixLength + kSuffixLength)
        return CtvString();
    const std::string words = className.substr(kPrefixLength, className.size() - kPrefixLength - kSuffixLength);
    std::string name;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0 && words[i] >= 'A' && words[i] <= 'Z')
            name += ' ';
        name += words[i];
    }
    return CtvString(name);
}

void CtvAction::Prepare(bool) {}

void CtvAction::Do() {}

int CtvAction::Finish(bool) { return kRecord; }

void CtvAction::Undo() {}

void CtvAction::Redo()
{
    Prepare(true);
    Do();
    Finish(true);
}
