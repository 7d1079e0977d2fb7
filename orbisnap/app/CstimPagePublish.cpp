#include "CstimPagePublish.h"

void CstimPagePublish::CreateContent()
{
    CstimPage::CreateContent();
    AddTitle(20004000);  // "Save"
}
