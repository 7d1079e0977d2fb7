#include "CstimPageSave.h"

void CstimPageSave::CreateContent()
{
    CstimPage::CreateContent();
    AddTitle(20006000);  // "Save"
}
