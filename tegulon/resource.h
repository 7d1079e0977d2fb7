// Resource ids of the editor's forms, pictures and strings.
#pragma once

// The start-up form and its button.
#define IDD_MAIN 100
#define IDC_FINITO 1001

// The pictures of the host's tool-bar group and its buttons.
#define IDB_IMGPLAN 200
#define IDB_IMGBODEN 201
#define IDB_IMGWAND 202
#define IDB_IMGDECKE 203
