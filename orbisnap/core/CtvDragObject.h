// What is being dragged, from the start of a drag to its end.
#pragma once

// The tool that starts the drag fills it in; the drag manager owns it during the drag. Cursor 0 is
// shown where the object cannot be dropped, cursor 1 over a view that accepts it.
class CtvDragObject {
public:
    static constexpr int kCursorCount = 4;

    CtvDragObject() = default;
    CtvDragObject(const CtvDragObject&) = delete;
    CtvDragObject& operator=(const CtvDragObject&) = delete;
    virtual ~CtvDragObject() = default;

    // Indices outside 0..3 are ignored (set) or read as -1 (get).
    void SetCursor(int index, int id)
    {
        if (index >= 0 && index < kCursorCount)
            m_cursors[index] = id;
    }
    int GetCursor(int index) const { return index >= 0 && index < kCursorCount ? m_cursors[index] : -1; }

    // Three values for the code that starts the drag and the views it meets.
    void SetFirstValue(int value) { m_values[0] = value; }
    int GetFirstValue() const { return m_values[0]; }
    void SetSecondValue(int value) { m_values[1] = value; }
    int GetSecondValue() const { return m_values[1]; }
    void SetThirdValue(int value) { m_values[2] = value; }
    int GetThirdValue() const { return m_values[2]; }

private:
    int m_cursors[kCursorCount] = {-1, -1, -1, -1};
    int m_values[3] = {0, 0, 0};
};
