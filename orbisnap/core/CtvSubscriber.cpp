/*
 * Passes every call on to the shared CtvDispatcher with this object as the subscriber; no list of
 * subscriptions is kept here. The overloads without a code pass -1, the key of the whole family.
 */
#include "CtvSubscriber.h"

#include "CtvDispatcher.h"

// The dispatcher was given this object's bare address, so it must forget it before the object is
// gone.
CtvSubscriber::~CtvSubscriber() { UnsubscribeAll(); }

bool CtvSubscriber::Subscribe(int family) { return CtvDispatcher::GetInstance().Subscribe(this, family, -1); }

bool CtvSubscriber::Subscribe(int family, int code)
{
    return CtvDispatcher::GetInstance().Subscribe(this, family, code);
}

bool CtvSubscriber::Unsubscribe(int family) { return CtvDispatcher::GetInstance().Unsubscribe(this, family, -1); }

bool CtvSubscriber::Unsubscribe(int family, int code)
{
    return CtvDispatcher::GetInstance().Unsubscribe(this, family, code);
}

bool CtvSubscriber::IsSubscribed(int family) const
{
    return CtvDispatcher::GetInstance().IsSubscribed(this, family, -1);
}

bool CtvSubscriber::IsSubscribed(int family, int code) const
{
    return CtvDispatcher::GetInstance().IsSubscribed(this, family, code);
}

bool CtvSubscriber::UnsubscribeAll() { return CtvDispatcher::GetInstance().UnsubscribeAll(this); }
