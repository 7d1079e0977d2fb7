// Announces that a shot's image has been read. The loading kernels publish it.
#pragma once

#include "DatabaseNotifierFamily.h"
#include "CtvNotifier.h"

class CtvDatabaseShotLoadedNotifier : public CtvNotifier {
public:
    explicit CtvDatabaseShotLoadedNotifier(int shot) : CtvNotifier(kDatabaseNotifierFamily, 4), m_shot(shot) {}

    int GetShotId() const { return m_shot; }

private:
    int m_shot;
};
