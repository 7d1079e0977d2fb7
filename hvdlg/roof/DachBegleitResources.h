// Resource ids of the roof companion dialogs, shared by their resource script and their code.
#pragma once

#include "hvdlg/core/CoreResources.h"

// The new-eaves-height question.
#define IDD_TRAUFHOEHE 200
#define IDC_TRAUFE_NUR_DIESE 1664
#define IDC_TRAUFE_DIESE_FLAECHE 1665
#define IDC_TRAUFE_GLEICHE_HOEHE 1666
#define IDC_TRAUFE_GANZES_DACH 1667
