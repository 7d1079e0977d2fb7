// What a multi-choice button keeps of one of its choices: the command a click sends and the
// message whose text gives the tooltip and the status text. No window.
#pragma once

class CtwCommandBaseButton {
public:
    CtwCommandBaseButton(int command, int messageId) : m_command(command), m_messageId(messageId) {}
    virtual ~CtwCommandBaseButton() = default;

    int GetCommand() const { return m_command; }
    int GetMessageId() const { return m_messageId; }

private:
    int m_command = -1;
    int m_messageId = -1;
};
