/*
 * Publishes notifiers through the process-wide dispatcher and checks who is called, in what order,
 * and what happens when a callback publishes, subscribes, unsubscribes, deletes a subscriber or
 * throws. Recorders subscribe to a whole family or to one code of it, and each delivery appends to
 * the log of its test, so the order of the log is the order of delivery. A recorder's hook runs
 * inside the delivery, which is how the later tests change things while other deliveries are still
 * pending.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/CtvDispatcher.h"
#include "core/CtvNotifier.h"
#include "core/CtvSubscriber.h"

namespace {

class TestNotifier : public CtvNotifier {
public:
    TestNotifier(int family, int code) : CtvNotifier(family, code) {}
};

using Log = std::vector<std::string>;

// Logs "name" for each delivery, or "name:family" when asked, then runs its hook.
class Recorder : public CtvSubscriber {
public:
    Recorder(std::string name, Log& log, bool withFamily = false)
        : m_name(std::move(name)), m_log(log), m_withFamily(withFamily)
    {
    }

    void Notify(const CtvNotifier& notifier) override
    {
        // Logged before the hook runs, so whatever a nested publish logs comes after the delivery
        // that caused it.
        m_log.push_back(m_withFamily ? m_name + ":" + std::to_string(notifier.GetFamily()) : m_name);
        // This has to stay the last step: a hook may delete this recorder, so no member may be
        // used after it returns.
        if (onNotify)
            onNotify(notifier);
    }

    std::function<void(const CtvNotifier&)> onNotify;

private:
    std::string m_name;
    // Held by reference, so the log must outlive the recorder; the tests declare it first for that
    // reason.
    Log& m_log;
    bool m_withFamily;
};

// Every test uses families of its own, so that the process-wide dispatcher carries nothing over.
constexpr int kFamily = 7100000;
// The tests reuse these values, and many recorders go out of scope while still subscribed, so
// their separation rests on a destroyed subscriber getting no more deliveries.
constexpr int kOther = 7200000;
constexpr int kUnrelated = 7300000;

TEST(CtvDispatcher, ExactCodeSubscribersComeBeforeTheWholeFamilyEachOldestFirst)
{
    Log log;
    Recorder a("A", log), b("B", log), c("C", log), d("D", log), e("E", log);
    for (Recorder* r : {&a, &b, &c})
        EXPECT_TRUE(r->Subscribe(kFamily));
    // D and E subscribe last and still come first for code 5: the list of the exact code goes
    // before that of the family, and age counts only within one list.
    for (Recorder* r : {&d, &e})
        EXPECT_TRUE(r->Subscribe(kFamily, 5));

    EXPECT_TRUE(CtvPublisher::Publish(TestNotifier(kFamily, 5)));
    EXPECT_EQ(log, (Log{"D", "E", "A", "B", "C"}));

    // Other codes, and the family's own -1, reach only the subscribers of the whole family.
    for (int code : {6, -1}) {
        log.clear();
        CtvPublisher::Publish(TestNotifier(kFamily, code));
        EXPECT_EQ(log, (Log{"A", "B", "C"})) << "code " << code;
    }
}

TEST(CtvDispatcher, NotifierWithoutFamilyReachesNobody)
{
    Log log;
    Recorder a("A", log);
    // A subscribes to -1 itself, so the empty log cannot be put down to a lack of subscribers.
    a.Subscribe(-1);
    EXPECT_FALSE(CtvPublisher::Publish(CtvNotifier()));
    EXPECT_FALSE(CtvPublisher::Publish(TestNotifier(-1, 3)));
    EXPECT_TRUE(log.empty());
}

TEST(CtvDispatcher, SubscriberOfFamilyAndCodeIsCalledOnceInItsPlace)
{
    Log log;
    Recorder a("A", log), x("X", log), b("B", log);
    a.Subscribe(kFamily);
    x.Subscribe(kFamily);
    b.Subscribe(kFamily, 2);
    // X is now in two lists. For code 2 the code's list gives B, X and the family's gives A, X; X
    // keeps only its first place, hence B, X, A.
    x.Subscribe(kFamily, 2);

    struct Case {
        int code;
        Log expected;
    };
    const Case cases[] = {
        {2, {"B", "X", "A"}},  // among the subscribers of the code
        {3, {"A", "X"}},  // among the subscribers of the family
        {-1, {"A", "X"}},  // the same list walked twice still calls it once
    };
    for (const Case& c : cases) {
        log.clear();
        CtvPublisher::Publish(TestNotifier(kFamily, c.code));
        EXPECT_EQ(log, c.expected) << "code " << c.code;
    }
}

TEST(CtvDispatcher, IsSubscribedTestsOneKeyExactly)
{
    Log log;
    Recorder s("S", log);
    s.Subscribe(kFamily, 2);
    // Without a code the question is about the whole-family key, which a subscription to code 2
    // does not create.
    EXPECT_FALSE(s.IsSubscribed(kFamily));
    EXPECT_TRUE(s.IsSubscribed(kFamily, 2));
    EXPECT_FALSE(s.IsSubscribed(kFamily, 3));

    // Code -1 is no wildcard for the publisher: it reaches whole-family subscribers, and S has
    // only code 2.
    CtvPublisher::Publish(TestNotifier(kFamily, -1));
    EXPECT_TRUE(log.empty());
}

TEST(CtvDispatcher, EachUnsubscribeRemovesOneSubscription)
{
    Log log;
    Recorder s("S", log);
    s.Subscribe(kFamily, 4);
    // Subscribing again to the same key adds a second subscription, so after one Unsubscribe the
    // next publish still arrives.
    s.Subscribe(kFamily, 4);
    EXPECT_FALSE(s.Unsubscribe(kFamily));  // never subscribed to the whole family
    EXPECT_TRUE(s.Unsubscribe(kFamily, 4));

    CtvPublisher::Publish(TestNotifier(kFamily, 4));
    EXPECT_EQ(log, (Log{"S"}));

    EXPECT_TRUE(s.Unsubscribe(kFamily, 4));
    EXPECT_FALSE(s.Unsubscribe(kFamily, 4));
    EXPECT_FALSE(s.UnsubscribeAll());
    CtvPublisher::Publish(TestNotifier(kFamily, 4));
    EXPECT_EQ(log, (Log{"S"}));
}

TEST(CtvDispatcher, NestedPublishIsDeliveredFirstAndCompletesTheOuterOne)
{
    Log log;
    Recorder a("A", log, true), b("B", log, true), c("C", log, true);
    a.Subscribe(kFamily);
    b.Subscribe(kFamily);
    c.Subscribe(kOther);
    bool once = false;
    a.onNotify = [&](const CtvNotifier&) {
        if (std::exchange(once, true))
            return;
        // The inner publish works off everything pending before it returns: first C for its own
        // notifier, then B, which the outer notifier had not reached yet. That is why B stands
        // before "inner returned", and the outer publish has nobody left to call.
        CtvPublisher::Publish(TestNotifier(kOther, 1));
        log.push_back("inner returned");
    };

    CtvPublisher::Publish(TestNotifier(kFamily, 1));
    EXPECT_EQ(log, (Log{"A:7100000", "C:7200000", "B:7100000", "inner returned"}));
}

TEST(CtvDispatcher, SubscriptionMadeDuringDeliveryStartsWithTheNextPublish)
{
    Log log;
    Recorder a("A", log), late("Late", log);
    a.Subscribe(kFamily);
    a.onNotify = [&](const CtvNotifier&) {
        // Without this check the second publish would subscribe Late once more, as repeated
        // subscriptions are kept.
        if (!late.IsSubscribed(kFamily))
            late.Subscribe(kFamily);
    };
    // The receivers are settled when the publish begins, so Late, added during A's delivery, is
    // missing from this round.
    CtvPublisher::Publish(TestNotifier(kFamily, 1));
    EXPECT_EQ(log, (Log{"A"}));
    CtvPublisher::Publish(TestNotifier(kFamily, 1));
    EXPECT_EQ(log, (Log{"A", "A", "Late"}));
}

// S hears of both notifiers; while receiving the inner one it unsubscribes from a family that has
// nothing to do with either, and so loses its pending delivery of the outer one.
TEST(CtvDispatcher, UnsubscribingFromAnyFamilyDropsPendingDeliveries)
{
    Log log;
    Recorder x("X", log, true), s("S", log, true);
    x.Subscribe(kFamily);
    s.Subscribe(kFamily);
    s.Subscribe(kOther);
    s.Subscribe(kUnrelated);
    // X is not subscribed to kOther, so the inner publish does not come back to this hook.
    x.onNotify = [](const CtvNotifier&) { CtvPublisher::Publish(TestNotifier(kOther, 0)); };
    s.onNotify = [&](const CtvNotifier&) { EXPECT_TRUE(s.Unsubscribe(kUnrelated)); };

    // X receives the outer notifier and publishes the inner one while S still waits for the outer.
    // S gets the inner one, unsubscribes from kUnrelated and loses the waiting delivery, although
    // it is still subscribed to kFamily. Otherwise the log would end with "S:7100000", and the
    // second Unsubscribe in the hook would return false.
    CtvPublisher::Publish(TestNotifier(kFamily, 0));
    EXPECT_EQ(log, (Log{"X:7100000", "S:7200000"}));
}

TEST(CtvDispatcher, SubscribersDeletedDuringDeliveryAreNotCalledAgain)
{
    Log log;
    auto first = std::make_unique<Recorder>("first", log);
    auto victim = std::make_unique<Recorder>("victim", log);
    auto self = std::make_unique<Recorder>("self", log);
    Recorder last("last", log);
    for (Recorder* r : {first.get(), self.get(), victim.get(), &last})
        r->Subscribe(kFamily);
    self->Subscribe(kFamily, 3);  // so that it comes first
    // Victim stands behind first in the family's list, so its delivery is pending when it is
    // deleted. Self is deleted within its own callback and has a later place in the family's list
    // as well, which must lapse too.
    first->onNotify = [&](const CtvNotifier&) { victim.reset(); };
    self->onNotify = [&](const CtvNotifier&) { self.reset(); };

    CtvPublisher::Publish(TestNotifier(kFamily, 3));
    EXPECT_EQ(log, (Log{"self", "first", "last"}));
    EXPECT_FALSE(self);
    EXPECT_FALSE(victim);
}

TEST(CtvDispatcher, ThrowingNotifyStopsThePublishAndLeavesNothingPending)
{
    Log log;
    Recorder thrower("thrower", log, true), after("after", log, true), outer("outer", log, true),
        tail("tail", log, true), other("other", log, true);
    thrower.Subscribe(kOther);
    after.Subscribe(kOther);
    after.Subscribe(kFamily);
    outer.Subscribe(kFamily);
    tail.Subscribe(kFamily);
    other.Subscribe(kUnrelated);
    thrower.onNotify = [](const CtvNotifier&) { throw std::runtime_error("refused"); };

    {
        // The notifier ends with this block, so a delivery left pending would outlive the notifier
        // it belongs to.
        TestNotifier notifier(kOther, 0);
        EXPECT_THROW(CtvPublisher::Publish(notifier), std::runtime_error);
    }
    EXPECT_EQ(log, (Log{"thrower:7200000"}));

    // Thrown from a nested publish: both notifiers' pending deliveries go.
    log.clear();
    outer.onNotify = [](const CtvNotifier&) { CtvPublisher::Publish(TestNotifier(kOther, 0)); };
    {
        TestNotifier notifier(kFamily, 0);
        // Family order is after, outer, tail. Outer's hook publishes to kOther, where thrower
        // throws; this drops after's delivery of the inner notifier and tail's delivery of the
        // outer one.
        EXPECT_THROW(CtvPublisher::Publish(notifier), std::runtime_error);
    }
    EXPECT_EQ(log, (Log{"after:7100000", "outer:7100000", "thrower:7200000"}));

    // A later publish meets no delivery of the notifiers that are gone.
    log.clear();
    // Only other subscribes to this family, so a leftover delivery would show up as an extra log
    // entry.
    CtvPublisher::Publish(TestNotifier(kUnrelated, 0));
    EXPECT_EQ(log, (Log{"other:7300000"}));
}

}  // namespace
