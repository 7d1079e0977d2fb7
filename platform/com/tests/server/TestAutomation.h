// The automation object of the test server.
#pragma once

#include <string>

#include "ComTestServer.h"
#include "com/ComObject.h"
#include "com/ConnectionPoint.h"
#include "com/DispatchImpl.h"

class TestAutomation final : public com::ComObject<com::DispatchImpl<TestAutomation>, com::ConnectionPointContainerImpl> {
public:
    TestAutomation() { AddConnectionPoint(m_events); }
    static const com::DispatchTable& DispatchMembers();

private:
    std::string m_caption = "untitled";
    // Declared as a member, it is built before the constructor's body runs, so AddConnectionPoint
    // gets a finished object; it belongs to this object and dies with it.
    com::ConnectionPoint m_events{*this, comtest::kAutomationEvents};
};
