// Announces that the project was renamed; the document kernel publishes it (the
// database itself publishes nothing).
#pragma once

#include "DatabaseNotifierFamily.h"
#include "CtvNotifier.h"

class CtvDatabaseNameChangedNotifier : public CtvNotifier {
public:
    CtvDatabaseNameChangedNotifier() : CtvNotifier(kDatabaseNotifierFamily, 3) {}
};
