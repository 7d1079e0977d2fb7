// Announces that a project was read into the database; the document kernel publishes it (the
// database itself publishes nothing).
#pragma once

#include "DatabaseNotifierFamily.h"
#include "CtvNotifier.h"

class CtvDatabaseLoadedNotifier : public CtvNotifier {
public:
    CtvDatabaseLoadedNotifier() : CtvNotifier(kDatabaseNotifierFamily, 0) {}
};
