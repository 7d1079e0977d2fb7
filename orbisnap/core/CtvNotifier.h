// The base of every announcement of a change: which family of events it belongs to and which event
// of the family it is.
#pragma once

// A notifier is owned by whoever publishes it, usually a local object; the dispatcher points at it
// only while the publish that delivers it runs. Derived classes (named ...Notifier) set both numbers
// in their constructor and add their payload. A family of -1 means no family: such a notifier is
// never delivered.
class CtvNotifier {
public:
    CtvNotifier() = default;
    virtual ~CtvNotifier() = default;

    int GetFamily() const { return m_family; }
    int GetCode() const { return m_code; }

protected:
    CtvNotifier(int family, int code) : m_family(family), m_code(code) {}

    int m_family = -1;
    int m_code = -1;  // -1 reaches only the subscribers of the whole family
};
