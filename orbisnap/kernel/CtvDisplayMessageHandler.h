// Shows the project reader's messages to the user. The document kernel implements it and hands
// itself to the database before it loads a project.
#pragma once

class CtvDisplayMessageHandler {
public:
    virtual ~CtvDisplayMessageHandler() = default;

    // Message kind 0, 1 or 2.
    virtual void DisplayMessage(int kind) = 0;
};
