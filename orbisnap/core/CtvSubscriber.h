// The side of a class that hears of changes.
#pragma once

#include "CtvPublisher.h"

class CtvNotifier;

// A subscription is to a key (family, code); a code of -1 stands for every code of the family.
// Subscribing twice to one key makes two subscriptions, and one Unsubscribe removes one of them.
// The destructor removes every subscription and every delivery still pending, so a subscriber may
// be deleted inside any Notify, its own included.
class CtvSubscriber : public CtvPublisher {
public:
    ~CtvSubscriber() override;

    // Called for each delivery, on the publishing thread, inside the Publish.
    virtual void Notify(const CtvNotifier& notifier) = 0;

    bool Subscribe(int family);  // always true
    bool Subscribe(int family, int code);  // always true
    // False when there is no such subscription. Removing one drops every delivery still pending to
    // this subscriber, whatever its family.
    bool Unsubscribe(int family);
    bool Unsubscribe(int family, int code);
    // Tests one key exactly: the family alone is (family, -1), not any code of it.
    bool IsSubscribed(int family) const;
    bool IsSubscribed(int family, int code) const;
    bool UnsubscribeAll();  // false when there was no subscription
};
