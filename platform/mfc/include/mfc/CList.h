// The class library's doubly linked lists, walked by POSITION.
#pragma once

#include "mfc/CArray.h"

// Keeps values in separately allocated nodes and hands out node addresses as opaque POSITION
// values. Additions go through InsertBefore and InsertAfter, and single removals through RemoveAt,
// so the links, both ends and the count are kept right in a few places. A walk starts at
// GetHeadPosition or GetTailPosition and continues with GetNext or GetPrev until the position is
// null. A position stays valid while other elements come and go, and dies with its own node.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
public:
    CList() = default;
    ~CList() override { RemoveAll(); }

    int GetCount() const { return m_count; }
    int GetSize() const { return m_count; }
    BOOL IsEmpty() const { return m_count == 0; }

    // The list must not be empty: the end pointers are followed without a test, here as in
    // GetTail, RemoveHead and RemoveTail.
    TYPE& GetHead() { return m_head->value; }
    const TYPE& GetHead() const { return m_head->value; }
    TYPE& GetTail() { return m_tail->value; }
    const TYPE& GetTail() const { return m_tail->value; }

    POSITION AddHead(ARG_TYPE element) { return InsertBefore(GetHeadPosition(), element); }
    POSITION AddTail(ARG_TYPE element) { return InsertAfter(GetTailPosition(), element); }
    void AddTail(CList* other)
    {
        for (POSITION p = other->GetHeadPosition(); p;)
            AddTail(other->GetNext(p));
    }
    TYPE RemoveHead()
    {
        // Copied out first, because RemoveAt deletes the node that holds the value.
        TYPE value = m_head->value;
        RemoveAt(Position(m_head));
        return value;
    }
    TYPE RemoveTail()
    {
        TYPE value = m_tail->value;
        RemoveAt(Position(m_tail));
        return value;
    }
    void RemoveAll()
    {
        while (m_head) {
            // Read before the delete, since the node's links are gone afterwards. Only nodes are
            // freed: objects that pointer elements refer to are left to their owner.
            Node* next = m_head->next;
            delete m_head;
            m_head = next;
        }
        m_tail = nullptr;
        m_count = 0;
    }

    POSITION GetHeadPosition() const { return Position(m_head); }
    POSITION GetTailPosition() const { return Position(m_tail); }
    // The element at `position`, which moves on to the next (or previous) one.
    TYPE& GetNext(POSITION& position)
    {
        Node* n = NodeOf(position);
        // Becomes null after the last element, which ends the usual loop. Since the position has
        // already moved on, a saved copy of the old one can be given to RemoveAt without breaking
        // the walk.
        position = Position(n->next);
        return n->value;
    }
    const TYPE& GetNext(POSITION& position) const
    {
        Node* n = NodeOf(position);
        position = Position(n->next);
        return n->value;
    }
    TYPE& GetPrev(POSITION& position)
    {
        Node* n = NodeOf(position);
        position = Position(n->previous);
        return n->value;
    }
    TYPE& GetAt(POSITION position) { return NodeOf(position)->value; }
    const TYPE& GetAt(POSITION position) const { return NodeOf(position)->value; }
    void SetAt(POSITION position, ARG_TYPE element) { NodeOf(position)->value = element; }
    void RemoveAt(POSITION position)
    {
        // A missing neighbour means the node is at an end, so m_head or m_tail is patched instead.
        // Removing B from A, B, C sets A's next to C and C's previous to A; removing a sole node
        // sets both ends to null.
        Node* n = NodeOf(position);
        (n->previous ? n->previous->next : m_head) = n->next;
        (n->next ? n->next->previous : m_tail) = n->previous;
        delete n;
        --m_count;
    }
    // A null position inserts at the head (InsertBefore) or the tail (InsertAfter).
    POSITION InsertBefore(POSITION position, ARG_TYPE element)
    {
        Node* at = position ? NodeOf(position) : m_head;
        // The new node takes its links before the neighbours change. Inserting B before C in A, C
        // builds B with previous A and next C, then points A's next and C's previous at B. In an
        // empty list `at` is null, and both ends become the new node.
        Node* n = new Node{element, at ? at->previous : nullptr, at};
        (n->previous ? n->previous->next : m_head) = n;
        (at ? at->previous : m_tail) = n;
        ++m_count;
        return Position(n);
    }
    POSITION InsertAfter(POSITION position, ARG_TYPE element)
    {
        Node* at = position ? NodeOf(position) : m_tail;
        Node* n = new Node{element, at, at ? at->next : nullptr};
        (n->next ? n->next->previous : m_tail) = n;
        (at ? at->next : m_head) = n;
        ++m_count;
        return Position(n);
    }
    POSITION Find(ARG_TYPE value, POSITION startAfter = nullptr) const
    {
        // The search excludes `startAfter` itself, so passing the last result back in finds the
        // next match. The comparison is the element type's own ==.
        Node* n = startAfter ? NodeOf(startAfter)->next : m_head;
        for (; n; n = n->next)
            if (n->value == value)
                return Position(n);
        return nullptr;
    }
    POSITION FindIndex(int index) const
    {
        // Rejects bad indexes up front, so the walk below needs no null test. It takes `index`
        // steps from the head, which makes an indexed loop over a long list slow.
        if (index < 0 || index >= m_count)
            return nullptr;
        Node* n = m_head;
        while (index-- > 0)
            n = n->next;
        return Position(n);
    }

private:
    // The order of the fields matters: the insert functions fill them by position, as value,
    // previous, next.
    struct Node {
        TYPE value;
        Node* previous;
        Node* next;
    };
    static POSITION Position(Node* n) { return reinterpret_cast<POSITION>(n); }
    static Node* NodeOf(POSITION p) { return reinterpret_cast<Node*>(p); }

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    int m_count = 0;
};

// Stores CString elements but takes LPCSTR arguments, so adding and finding work with plain text.
class CStringList : public CList<CString, LPCSTR> {};
class CPtrList : public CList<void*, void*> {};
class CObList : public CList<CObject*, CObject*> {};
