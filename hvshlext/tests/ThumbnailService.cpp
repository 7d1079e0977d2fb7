/*
 * Runs a private D-Bus session bus and asks the thumbnailer on it for thumbnails, as a desktop
 * program would. The constructor starts the daemon and retries until a connection is registered;
 * when that fails, m_bus stays null and requests return an empty answer. A request sends one Queue
 * call, then gathers the signals that carry the handle from its reply. Shutting down goes in a
 * fixed order: find the service's process while the connection is open, close the connection, end
 * the service, then end the bus.
 */
#include "ThumbnailService.h"

#include <dbus/dbus.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "PrivateUser.h"
#include "testsupport/WholeFile.h"

namespace shell_fixtures {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kThumbnailer = "org.freedesktop.thumbnails.Thumbnailer1";
constexpr const char* kThumbnailerPath = "/org/freedesktop/thumbnails/Thumbnailer1";

// The result stays between 1 ms and one day. A deadline already passed must not give a negative
// number, which libdbus would take as a default or endless timeout, and the upper bound, 86400000,
// fits an int.
int MillisecondsUntil(Clock::time_point until)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 1, 24 * 3600 * 1000));
}

std::vector<std::string> Strings(DBusMessageIter& array)
{
    // Walks a sub-iterator, so the caller's iterator stays on the array and can step on from it.
    // The end of the array reads as an invalid type and ends the loop, so an empty array gives an
    // empty list. The text belongs to the message and is copied here.
    std::vector<std::string> strings;
    DBusMessageIter item;
    dbus_message_iter_recurse(&array, &item);
    while (dbus_message_iter_get_arg_type(&item) == DBUS_TYPE_STRING) {
        const char* value = nullptr;
        dbus_message_iter_get_basic(&item, &value);
        strings.emplace_back(value);
        dbus_message_iter_next(&item);
    }
    return strings;
}

// Ready (handle, uris), Error (handle, uris, code, message) and Finished (handle) of the request;
// whether the signal was one of the request's.
bool Take(DBusMessage* signal, dbus_uint32_t handle, ThumbnailAnswer& answer)
{
    DBusMessageIter arguments;
    dbus_uint32_t of = 0;
    // The type check also drops signals that do not start with a number, such as the bus's own
    // NameAcquired, whose argument is a string.
    if (dbus_message_get_type(signal) != DBUS_MESSAGE_TYPE_SIGNAL || !dbus_message_iter_init(signal, &arguments) ||
        dbus_message_iter_get_arg_type(&arguments) != DBUS_TYPE_UINT32)
        return false;
    dbus_message_iter_get_basic(&arguments, &of);
    if (of != handle)
        return false;
    const std::string member = dbus_message_get_member(signal);
    if (member == "Finished") {
        answer.finished = true;
        return true;
    }
    // A signal with the right handle but no address list records nothing, yet still counts as a
    // sign of life for the request.
    if (!dbus_message_iter_next(&arguments) || dbus_message_iter_get_arg_type(&arguments) != DBUS_TYPE_ARRAY)
        return true;
    const std::vector<std::string> uris = Strings(arguments);
    std::string message;
    // The iterator stands on the addresses: the first step reaches the code, the second the
    // message. If either is absent the error is still recorded, with an empty message.
    if (member == "Error" && dbus_message_iter_next(&arguments) && dbus_message_iter_next(&arguments) &&
        dbus_message_iter_get_arg_type(&arguments) == DBUS_TYPE_STRING) {
        const char* text = nullptr;
        dbus_message_iter_get_basic(&arguments, &text);
        message = text;
    }
    for (const std::string& uri : uris) {
        if (member == "Ready")
            answer.ready.insert(uri);
        else if (member == "Error")
            answer.errors[uri] = message;
    }
    return true;
}

// Whether the process is still there, ended but not yet collected by its parent included.
bool Present(pid_t pid) { return std::filesystem::exists("/proc/" + std::to_string(pid)); }

}  // namespace

ThumbnailService::ThumbnailService(const PrivateUser& user, const std::string& folder)
    : m_address("unix:path=" + folder + "/bus"), m_log(folder + "/bus.log")
{
    // With --nofork the daemon does not detach, so m_daemon remains the process to signal and
    // collect at the end.
    m_daemon = user.Start({"dbus-daemon", "--session", "--nofork", "--address=" + m_address}, m_log);
    // The bus takes connections once its socket is there.
    for (const auto until = Clock::now() + std::chrono::seconds(20); m_daemon && !m_bus && Clock::now() < until;) {
        DBusError error;
        dbus_error_init(&error);
        m_bus = dbus_connection_open_private(m_address.c_str(), &error);
        // A connection that opened but could not register is closed, which sets m_bus back to null
        // and lets the loop try again after 20 ms.
        if (m_bus && !dbus_bus_register(m_bus, &error))
            Close();
        dbus_error_free(&error);
        if (!m_bus)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

ThumbnailService::~ThumbnailService()
{
    // tumbler is ended first, so that the bus, its parent, collects it; ended after the bus, it
    // would be left to a parent that may never collect it.
    const pid_t service = ServiceProcess();
    Close();
    // The test for a positive number matters: kill with 0 would signal the caller's whole process
    // group.
    if (service > 0) {
        kill(service, SIGTERM);
        const auto until = Clock::now() + std::chrono::seconds(5);
        // An ended process counts as present until its parent has collected it, so this also waits
        // for the bus to do so.
        while (Present(service) && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (Present(service))
            kill(service, SIGKILL);
    }
    if (m_daemon) {
        kill(m_daemon, SIGTERM);
        // Collects the daemon, so that no ended child is left behind.
        waitpid(m_daemon, nullptr, 0);
    }
}

std::string ThumbnailService::Log() const { return test_support::ReadWholeFile(m_log); }

ThumbnailAnswer ThumbnailService::Thumbnails(const std::vector<std::string>& uris,
                                             const std::vector<std::string>& types, std::chrono::seconds limit)
{
    ThumbnailAnswer answer;
    if (!m_bus)
        return answer;
    auto until = Clock::now() + limit;
    DBusError error;
    dbus_error_init(&error);
    // tumbler sends its signals to the requester alone.
    dbus_bus_add_match(m_bus, "type='signal',interface='org.freedesktop.thumbnails.Thumbnailer1'", nullptr);
    DBusMessage* call = dbus_message_new_method_call(kThumbnailer, kThumbnailerPath, kThumbnailer, "Queue");
    DBusMessageIter arguments;
    dbus_message_iter_init_append(call, &arguments);
    // The two lists are matched by position, so uris[i] goes with types[i] and both need the same
    // length. The call takes them first, then flavor, scheduler and the handle to unqueue.
    for (const std::vector<std::string>* list : {&uris, &types}) {
        DBusMessageIter array;
        dbus_message_iter_open_container(&arguments, DBUS_TYPE_ARRAY, "s", &array);
        for (const std::string& text : *list) {
            // libdbus takes the address of the pointer, not the pointer itself, and copies the
            // text into the message.
            const char* value = text.c_str();
            dbus_message_iter_append_basic(&array, DBUS_TYPE_STRING, &value);
        }
        dbus_message_iter_close_container(&arguments, &array);
    }
    const char* flavor = "normal";
    const char* scheduler = "default";
    const dbus_uint32_t nothingToUnqueue = 0;
    dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &flavor);
    dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &scheduler);
    dbus_message_iter_append_basic(&arguments, DBUS_TYPE_UINT32, &nothingToUnqueue);
    // Signals that arrive while this waits for the reply stay queued in the connection, so the
    // loop below can still pop them once the handle is known.
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(m_bus, call, MillisecondsUntil(until), &error);
    dbus_message_unref(call);
    dbus_uint32_t handle = 0;
    // Without a reply the error is already set; a reply with the wrong arguments sets it here.
    // Either way the check below reports it and the wait is skipped.
    const bool queued = reply && dbus_message_get_args(reply, &error, DBUS_TYPE_UINT32, &handle, DBUS_TYPE_INVALID);
    EXPECT_TRUE(queued) << (dbus_error_is_set(&error) ? error.message : "") << "\n" << Log();
    dbus_error_free(&error);
    if (reply)
        dbus_message_unref(reply);
    // Ends on Finished, on silence up to the deadline, or when the connection is lost, which makes
    // the read return false. One read can bring several messages, so the inner loop empties the
    // queue. With a limit of 30 s, a signal at 25 s moves the deadline to 55 s.
    while (queued && !answer.finished && Clock::now() < until &&
           dbus_connection_read_write(m_bus, MillisecondsUntil(until)))
        while (DBusMessage* signal = dbus_connection_pop_message(m_bus)) {
            // A loaded machine makes tumbler slow, not silent: each answer gives it time again.
            if (Take(signal, handle, answer))
                until = Clock::now() + limit;
            dbus_message_unref(signal);
        }
    return answer;
}

// The process that owns the thumbnailer's name on the bus, if one does.
pid_t ThumbnailService::ServiceProcess() const
{
    if (!m_bus)
        return 0;
    // The question goes to the bus itself, so asking does not start the thumbnailer. If nobody
    // owns the name the bus answers with an error, reply is null and the result is 0.
    DBusMessage* call = dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                     "org.freedesktop.DBus", "GetConnectionUnixProcessID");
    const char* name = kThumbnailer;
    dbus_message_append_args(call, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID);
    DBusError error;
    dbus_error_init(&error);
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(m_bus, call, 5000, &error);
    dbus_message_unref(call);
    dbus_uint32_t pid = 0;
    if (reply && !dbus_message_get_args(reply, &error, DBUS_TYPE_UINT32, &pid, DBUS_TYPE_INVALID))
        pid = 0;
    dbus_error_free(&error);
    if (reply)
        dbus_message_unref(reply);
    return static_cast<pid_t>(pid);
}

void ThumbnailService::Close()
{
    // A private connection must be closed before its last reference is dropped. Clearing the
    // pointer makes a second call harmless and lets Connected tell the truth.
    if (m_bus) {
        dbus_connection_close(m_bus);
        dbus_connection_unref(m_bus);
        m_bus = nullptr;
    }
}

}  // namespace shell_fixtures
