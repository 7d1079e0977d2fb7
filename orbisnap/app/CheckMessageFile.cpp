/*
 * Settles the loaded texts as a whole: a complete table only gains the later messages, while an
 * incomplete one is cleared before the English texts are registered, so no partial translation
 * remains.
 */
#include "CheckMessageFile.h"

#include "app/messages/DefaultMessages.h"
#include "core/CtvMessageServer.h"
#include "core/CtvString.h"
#include "framework/CtqMessagePrompter.h"

bool CheckMessageFile()
{
    if (IsMessageTableComplete()) {
        AddMissingLaterMessages();
        return true;
    }
    CtvMessageServer::GetInstance()->Clear();
    RegisterDefaultMessages();
    CtqMessagePrompter prompter;
    prompter.Prompt(CtvString("Invalid message file. The application will revert to default language settings (English)."),
                    CtvMessagePrompter::kIconWarning, CtvMessagePrompter::kOk, 1, 0);
    return false;
}
