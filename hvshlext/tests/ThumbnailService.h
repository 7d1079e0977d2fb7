// A thumbnail service of a test's own: a D-Bus session bus started for a private user, on which
// the bus starts tumbler as a desktop's bus does, and requests to tumbler through its D-Bus
// interface (org.freedesktop.thumbnails.Thumbnailer1), as Thunar makes them.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <vector>

struct DBusConnection;

namespace shell_fixtures {

class PrivateUser;

// What tumbler answered to one request, by file address.
struct ThumbnailAnswer {
    std::set<std::string> ready;
    std::map<std::string, std::string> errors;  // the address and tumbler's message
    bool finished = false;
};

class ThumbnailService {
public:
    // Starts dbus-daemon as the user; the services it starts, and the thumbnailers tumbler runs,
    // inherit that environment. Its socket and log go to `folder`.
    ThumbnailService(const PrivateUser& user, const std::string& folder);
    // Ends the bus, and tumbler with it.
    ~ThumbnailService();
    ThumbnailService(const ThumbnailService&) = delete;
    ThumbnailService& operator=(const ThumbnailService&) = delete;

    bool Connected() const { return m_bus != nullptr; }
    // What the bus and the services it started wrote.
    std::string Log() const;

    // Queues normal-size (128 pixel) thumbnails of the files, given by address and MIME type, and
    // collects tumbler's signals of that request until it is finished or tumbler has been silent
    // on it for `limit`.
    ThumbnailAnswer Thumbnails(const std::vector<std::string>& uris, const std::vector<std::string>& types,
                               std::chrono::seconds limit);

private:
    pid_t ServiceProcess() const;
    void Close();

    std::string m_address;
    std::string m_log;
    pid_t m_daemon = 0;
    DBusConnection* m_bus = nullptr;
};

}  // namespace shell_fixtures
