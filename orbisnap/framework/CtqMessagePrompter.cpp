/*
 * Translates the prompter's icon, button and result codes into those of the Windows message box
 * and back. Prompt joins the icon and button flags into one word, shows the box through
 * AfxMessageBox and hands the answer to ResultOf. The mappings keep no state, so a new code needs
 * only a case in the matching switch.
 */
#include "CtqMessagePrompter.h"

#include "core/CtvString.h"
#include "mfc/CWinApp.h"

namespace {

UINT IconFlag(int icon)
{
    switch (icon) {
    case CtvMessagePrompter::kIconError: return MB_ICONHAND;
    case CtvMessagePrompter::kIconWarning: return MB_ICONEXCLAMATION;
    case CtvMessagePrompter::kIconInformation: return MB_ICONASTERISK;
    case CtvMessagePrompter::kIconQuestion: return MB_ICONQUESTION;
    default: return 0;
    }
}

UINT ButtonFlags(int buttons)
{
    switch (buttons) {
    case CtvMessagePrompter::kOkCancel: return MB_OKCANCEL;
    case CtvMessagePrompter::kYesNo: return MB_YESNO;
    case CtvMessagePrompter::kYesNoCancel: return MB_YESNOCANCEL;
    case CtvMessagePrompter::kRetryCancel: return MB_RETRYCANCEL;
    case CtvMessagePrompter::kAbortRetryIgnore: return MB_ABORTRETRYIGNORE;
    default: return MB_OK;
    }
}

int ResultOf(int answer)
{
    switch (answer) {
    case IDOK: return CtvMessagePrompter::kResultOk;
    case IDCANCEL: return CtvMessagePrompter::kResultCancel;
    case IDYES: return CtvMessagePrompter::kResultYes;
    case IDNO: return CtvMessagePrompter::kResultNo;
    case IDABORT: return CtvMessagePrompter::kResultAbort;
    case IDRETRY: return CtvMessagePrompter::kResultRetry;
    case IDIGNORE: return CtvMessagePrompter::kResultIgnore;
    // AfxMessageBox answers 0 when it cannot show the box, and that ends up here as well.
    default: return CtvMessagePrompter::kNone;
    }
}

}  // namespace

int CtqMessagePrompter::Prompt(const CtvString& text, int icon, int buttons, int defaultButton, int helpId)
{
    ::MessageBeep(0xFFFFFFFF);
    UINT flags = IconFlag(icon) | ButtonFlags(buttons);
    // The system makes the first button the default by itself, so 1 and values other than 2 and 3
    // add no flag.
    if (defaultButton == 2)
        flags |= MB_DEFBUTTON2;
    else if (defaultButton == 3)
        flags |= MB_DEFBUTTON3;
    const std::string message = text.ToStdString();
    return ResultOf(AfxMessageBox(message.c_str(), flags, static_cast<UINT>(helpId)));
}
