#include "CstimPageLoad.h"

void CstimPageLoad::CreateContent()
{
    CstimPage::CreateContent();
    AddTitle(20002000);  // "Load Images"
}
