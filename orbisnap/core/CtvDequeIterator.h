// Walks a double-ended queue front to back; the database hands out its selection lists this way.
#pragma once

#include <deque>
#include <stdexcept>

// The queue must outlive the iterator; changing the queue invalidates the iterator.
template <class T>
class CtvDequeIterator {
public:
    using Queue = std::deque<T>;

    // Throws std::invalid_argument for a null queue.
    explicit CtvDequeIterator(Queue* queue) : m_queue(Checked(queue)), m_current(queue->begin()) {}
    CtvDequeIterator(const CtvDequeIterator&) = default;
    CtvDequeIterator& operator=(const CtvDequeIterator&) = default;
    virtual ~CtvDequeIterator() = default;

    int GetCount() const { return static_cast<int>(m_queue->size()); }
    void First() { m_current = m_queue->begin(); }
    // At the end it stays there.
    void Next()
    {
        if (!IsAtEnd())
            ++m_current;
    }
    bool IsAtEnd() const { return m_current == m_queue->end(); }

    // Searches from the front whatever the current position, and stops on the first match; the
    // position is unchanged when nothing matches.
    bool Seek(const T& value)
    {
        for (auto at = m_queue->begin(); at != m_queue->end(); ++at) {
            if (*at == value) {
                m_current = at;
                return true;
            }
        }
        return false;
    }

    // The current element; throws std::out_of_range at the end.
    T& Get() const
    {
        if (IsAtEnd())
            throw std::out_of_range("CtvDequeIterator: at the end");
        return *m_current;
    }

private:
    static Queue* Checked(Queue* queue)
    {
        if (!queue)
            throw std::invalid_argument("CtvDequeIterator: no queue");
        return queue;
    }

    Queue* m_queue;  // never null
    typename Queue::iterator m_current;
};
