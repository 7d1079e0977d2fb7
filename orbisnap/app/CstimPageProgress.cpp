#include "CstimPageProgress.h"

void CstimPageProgress::CreateContent()
{
    CstimPage::CreateContent();
    AddTitle(20003000);  // "Processing"
}
