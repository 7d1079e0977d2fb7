// The side of a class that announces changes.
#pragma once

class CtvNotifier;

// Publishing needs no publisher object; classes that publish derive from this one to say so.
class CtvPublisher {
public:
    virtual ~CtvPublisher() = default;

    // Delivers the notifier to its subscribers before returning. False, calling nobody, when the
    // notifier has no family.
    static bool Publish(const CtvNotifier& notifier);
};
