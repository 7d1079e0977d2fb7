// The one process-wide switchboard between publishers and subscribers.
#pragma once

#include <list>
#include <map>
#include <utility>

class CtvNotifier;
class CtvSubscriber;

// Delivery is synchronous: Publish calls every subscriber of the notifier before it returns, first
// the subscribers of exactly (family, code), then those of (family, -1), each group oldest
// subscription first, each subscriber once.
//
// All deliveries go through one pending list. A publish made inside a Notify puts its deliveries in
// front of those still pending and drains the list, so the inner notifier reaches all of its
// subscribers first and the outer notifier's remaining subscribers are served before the inner
// Publish returns. Removing a subscription drops every delivery still pending to that subscriber.
//
// Only the user-interface thread uses the dispatcher; it has no lock.
class CtvDispatcher {
public:
    // Built on first use and never destroyed, so that subscribers destroyed at process exit,
    // whatever their order, still find it.
    static CtvDispatcher& GetInstance();

    CtvDispatcher(const CtvDispatcher&) = delete;
    CtvDispatcher& operator=(const CtvDispatcher&) = delete;

    bool Subscribe(CtvSubscriber* subscriber, int family, int code);
    bool Unsubscribe(CtvSubscriber* subscriber, int family, int code);
    bool IsSubscribed(const CtvSubscriber* subscriber, int family, int code) const;
    // Whether a notifier of (family, code) would reach anyone: a subscriber of that code or of
    // the whole family.
    bool HasSubscribers(int family, int code) const;
    bool UnsubscribeAll(CtvSubscriber* subscriber);
    // A Notify that throws stops the publish: the deliveries of this notifier still pending are
    // dropped before the exception leaves, so none reaches the notifier once it is gone.
    bool Publish(const CtvNotifier& notifier);
    void RemovePending(const CtvSubscriber* subscriber);

private:
    using Key = std::pair<int, int>;  // (family, code)
    using Delivery = std::pair<CtvSubscriber*, const CtvNotifier*>;

    CtvDispatcher() = default;

    void RemovePendingOf(const CtvNotifier* notifier);

    // Each list runs from the newest subscription to the oldest. Lists that become empty stay.
    std::map<Key, std::list<CtvSubscriber*>> m_subscriptions;
    std::list<Delivery> m_pending;
};
