// Ids of the widget tests' resources.
#pragma once

#define IDB_TILE 7001
