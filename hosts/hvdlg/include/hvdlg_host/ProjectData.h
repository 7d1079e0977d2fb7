// The host's project data: the building owner, the planner and the project, as the title block
// asks the host for them ("Éditer données projet..."). The host shows them in a dialog of its own
// for the person to edit and hands them over when the person confirms.
#pragma once

#include <string>

#include "win/WinTypes.h"

namespace hvdlg_host {

struct ProjectData {
    std::string client = "Dupont", clientCity = "Lyon";
    std::string planner = "Martin", plannerCity = "Paris";
    std::string project = "Maison Dupont", plot = "Lot 4";
};

// Control ids of the host's project-data dialog, and the number the host's runs name its
// pictures by (it is no dialog of the library's).
constexpr int kProjectClient = 101, kProjectPlanner = 102, kProjectTitle = 103;
constexpr int kProjectDataDialog = 9100;

// The host's dialog "Données du projet" over `owner`: the names of the owner, the planner and the
// project, edited in place. True when the person confirmed.
bool EditProjectData(HWND owner, ProjectData& data);

}  // namespace hvdlg_host
