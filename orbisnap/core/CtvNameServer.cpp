/*
 * Keeps one set of the names in use: AddName looks a name up, lets MakeUniqueName count upwards
 * when it is taken, and inserts the result.
 */
#include "CtvNameServer.h"

bool CtvNameServer::Contains(const CtvString& name) const
{
    return m_names.count(name) != 0;
}

CtvString CtvNameServer::AddName(const CtvString& name)
{
    CtvString registered = Contains(name) ? MakeUniqueName(name, 2) : name;
    m_names.insert(registered);
    return registered;
}

CtvString CtvNameServer::MakeUniqueName(const CtvString& base, int first) const
{
    const CtvString prefix = base + u'_';
    // With 'A' and 'A_2' in use, adding 'A' registers 'A_3'.
    for (int n = first;; ++n) {
        CtvString number;
        number.SetInt(n);
        CtvString candidate = prefix + number;
        if (!Contains(candidate))
            return candidate;
    }
}

bool CtvNameServer::RemoveName(const CtvString& name)
{
    return m_names.erase(name) != 0;
}
