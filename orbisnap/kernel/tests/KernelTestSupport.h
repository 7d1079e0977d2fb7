// Doubles for the tests of the kernels: a data server that records the ids a kernel declares and
// the changes it announces, and a subscriber that records the notifiers it publishes.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/CtvDataServer.h"
#include "core/CtvSubscriber.h"

// Each entry reads "<what> <id>": "value 2000009" for a declared value id, "command", "group"
// likewise; "refresh 2000012" for a value change announced, "command-refresh" for a command
// state, "group-refresh" for a group. Flags other than 31 are appended (", flags 2").
class RecordingDataServer : public CtvDataServer {
public:
    int RegisterValue(int id, CtvDataServerPart* part) override;
    int RegisterCommand(int id, CtvDataServerPart* part) override;
    int RegisterGroup(int id, CtvDataServerPart* part) override;
    void Refresh(int id, int flags) override;
    void RefreshData(int id, int flags) override;
    void CommandUpdate(int id, int flags) override;

    std::vector<std::string> TakeLog() { return std::exchange(m_log, {}); }
    // The ids of the entries that start with `what`, in order.
    std::vector<int> Ids(const std::string& what) const;

private:
    void Record(const char* what, int id, int flags);

    std::vector<std::string> m_log;
};

// Subscribes to the families given; each notifier received is logged as "<family>/<code>" and
// handed to the answer hook, if any, while the publish runs.
class NotifierRecorder : public CtvSubscriber {
public:
    explicit NotifierRecorder(std::initializer_list<int> families);

    void Notify(const CtvNotifier& notifier) override;

    std::vector<std::string> TakeLog() { return std::exchange(m_log, {}); }

    std::function<void(const CtvNotifier&)> answer;

private:
    std::vector<std::string> m_log;
};

// The built-in texts in the process-wide message server for the life of the object, and an empty
// server after it.
class DefaultMessagesInServer {
public:
    DefaultMessagesInServer();
    ~DefaultMessagesInServer();
    DefaultMessagesInServer(const DefaultMessagesInServer&) = delete;
    DefaultMessagesInServer& operator=(const DefaultMessagesInServer&) = delete;
};
