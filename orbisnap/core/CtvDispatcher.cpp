/*
 * Keeps subscriber lists by (family, code) and turns each publish into (subscriber, notifier)
 * pairs on one pending list, which it then drains. Publish gathers its subscribers before it calls
 * the first, so a subscription made during a Notify counts only from the next publish. The lists
 * hold plain pointers, so a subscriber must unsubscribe before it is destroyed, and a notifier
 * must live until its Publish ends.
 */
#include "CtvDispatcher.h"

#include <algorithm>
#include <set>

#include "CtvNotifier.h"
#include "CtvSubscriber.h"
#include "OnFailure.h"

CtvDispatcher& CtvDispatcher::GetInstance()
{
    static CtvDispatcher* const dispatcher = new CtvDispatcher;
    return *dispatcher;
}

bool CtvDispatcher::Subscribe(CtvSubscriber* subscriber, int family, int code)
{
    // Duplicates are not checked: subscribing twice to one key stores two entries, of which
    // Unsubscribe removes one and UnsubscribeAll both.
    m_subscriptions[Key(family, code)].push_front(subscriber);
    return true;
}

bool CtvDispatcher::Unsubscribe(CtvSubscriber* subscriber, int family, int code)
{
    auto entry = m_subscriptions.find(Key(family, code));
    if (entry == m_subscriptions.end())
        return false;
    std::list<CtvSubscriber*>& subscribers = entry->second;
    auto found = std::find(subscribers.begin(), subscribers.end(), subscriber);
    if (found == subscribers.end())
        return false;
    subscribers.erase(found);
    RemovePending(subscriber);
    return true;
}

bool CtvDispatcher::IsSubscribed(const CtvSubscriber* subscriber, int family, int code) const
{
    auto entry = m_subscriptions.find(Key(family, code));
    return entry != m_subscriptions.end() &&
           std::find(entry->second.begin(), entry->second.end(), subscriber) != entry->second.end();
}

bool CtvDispatcher::HasSubscribers(int family, int code) const
{
    for (const Key& key : {Key(family, -1), Key(family, code)}) {
        auto entry = m_subscriptions.find(key);
        // A list emptied by unsubscribing stays in the map, so finding the key is not enough.
        if (entry != m_subscriptions.end() && !entry->second.empty())
            return true;
    }
    return false;
}

bool CtvDispatcher::UnsubscribeAll(CtvSubscriber* subscriber)
{
    bool removed = false;
    for (auto& [key, subscribers] : m_subscriptions)
        removed |= std::erase(subscribers, subscriber) > 0;
    if (removed)
        RemovePending(subscriber);
    return removed;
}

void CtvDispatcher::RemovePending(const CtvSubscriber* subscriber)
{
    std::erase_if(m_pending, [subscriber](const Delivery& d) { return d.first == subscriber; });
}

void CtvDispatcher::RemovePendingOf(const CtvNotifier* notifier)
{
    std::erase_if(m_pending, [notifier](const Delivery& d) { return d.second == notifier; });
}

bool CtvDispatcher::Publish(const CtvNotifier& notifier)
{
    const int family = notifier.GetFamily();
    if (family == -1)
        return false;

    // Every subscriber found is put at the front of the pending list; one already found this time
    // moves to the front instead. Walking each list from its newest subscription, and the exact code
    // after the whole family, leaves the exact code's oldest subscriber first.
    std::set<const CtvSubscriber*> gathered;
    // With a family list B, A and an exact list D, C (newest first), the pending list becomes A, B
    // and then C, D, A, B.
    for (const Key& key : {Key(family, -1), Key(family, notifier.GetCode())}) {
        auto entry = m_subscriptions.find(key);
        if (entry == m_subscriptions.end())
            continue;
        for (CtvSubscriber* subscriber : entry->second) {
            if (!gathered.insert(subscriber).second) {
                // The pair includes the notifier, so an outer notifier's pending delivery to the
                // same subscriber stays.
                auto earlier = std::find(m_pending.begin(), m_pending.end(), Delivery(subscriber, &notifier));
                if (earlier != m_pending.end())
                    m_pending.erase(earlier);
            }
            m_pending.emplace_front(subscriber, &notifier);
        }
    }

    OnFailure forget([&] { RemovePendingOf(&notifier); });
    while (!m_pending.empty()) {
        // Copied and popped before the call, since Notify may publish or unsubscribe and so change
        // the list.
        const Delivery delivery = m_pending.front();
        m_pending.pop_front();
        delivery.first->Notify(*delivery.second);
    }
    return true;
}
