/*
 * Implements the recording doubles for the kernel tests. The data server overrides write a log
 * entry and then forward to the real server, so a kernel under test behaves as usual while its
 * calls are collected; the notifier recorder logs each notifier before passing it to the hook.
 */
#include "KernelTestSupport.h"

#include "app/messages/DefaultMessages.h"
#include "core/CtvMessageServer.h"
#include "core/CtvNotifier.h"

namespace {

constexpr int kAllFlags = 31;

}  // namespace

int RecordingDataServer::RegisterValue(int id, CtvDataServerPart* part)
{
    // Logged before the call is forwarded, so whatever the base call sets off is listed after it.
    Record("value", id, kAllFlags);
    return CtvDataServer::RegisterValue(id, part);
}

int RecordingDataServer::RegisterCommand(int id, CtvDataServerPart* part)
{
    Record("command", id, kAllFlags);
    return CtvDataServer::RegisterCommand(id, part);
}

int RecordingDataServer::RegisterGroup(int id, CtvDataServerPart* part)
{
    Record("group", id, kAllFlags);
    return CtvDataServer::RegisterGroup(id, part);
}

void RecordingDataServer::Refresh(int id, int flags)
{
    Record("refresh", id, flags);
    CtvDataServer::Refresh(id, flags);
}

void RecordingDataServer::RefreshData(int id, int flags)
{
    Record("command-refresh", id, flags);
    CtvDataServer::RefreshData(id, flags);
}

void RecordingDataServer::CommandUpdate(int id, int flags)
{
    Record("group-refresh", id, flags);
    CtvDataServer::CommandUpdate(id, flags);
}

std::vector<int> RecordingDataServer::Ids(const std::string& what) const
{
    // The blank is part of the match, so "command" doesn't pick up "command-refresh 5". stoi stops
    // at the comma, so "refresh 2000012, flags 2" gives 2000012.
    std::vector<int> ids;
    for (const std::string& entry : m_log)
        if (entry.compare(0, what.size() + 1, what + " ") == 0)
            ids.push_back(std::stoi(entry.substr(what.size() + 1)));
    return ids;
}

void RecordingDataServer::Record(const char* what, int id, int flags)
{
    std::string entry = std::string(what) + " " + std::to_string(id);
    if (flags != kAllFlags)
        entry += ", flags " + std::to_string(flags);
    m_log.push_back(entry);
}

NotifierRecorder::NotifierRecorder(std::initializer_list<int> families)
{
    for (int family : families)
        Subscribe(family);
}

void NotifierRecorder::Notify(const CtvNotifier& notifier)
{
    m_log.push_back(std::to_string(notifier.GetFamily()) + "/" + std::to_string(notifier.GetCode()));
    // Calling an empty std::function would throw, and the hook is optional.
    if (answer)
        answer(notifier);
}

DefaultMessagesInServer::DefaultMessagesInServer()
{
    // Emptied first, so texts left by an earlier test can't mix with the defaults.
    CtvMessageServer::GetInstance()->Clear();
    RegisterDefaultMessages();
}

DefaultMessagesInServer::~DefaultMessagesInServer() { CtvMessageServer::GetInstance()->Clear(); }
