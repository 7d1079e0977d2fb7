// The rows of one query as they were when it ran: later writes to the database do not touch them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dao/JetType.h"
#include "dao/SqlValue.h"

namespace dao {

class SqlSnapshot {
public:
    struct Column {
        std::string name;  // as the query names it: "ID" for tblFliesen.ID, the alias after AS
        JetType type = JetType::Untyped;
        std::string table;  // the table the column comes from, empty for a computed column
    };

    const std::vector<Column>& Columns() const { return m_columns; }
    size_t ColumnCount() const { return m_columns.size(); }
    size_t RowCount() const { return m_columns.empty() ? 0 : m_values.size() / m_columns.size(); }
    const SqlValue& Value(size_t row, size_t column) const { return m_values[row * m_columns.size() + column]; }

    // The first column of that name, ignoring case as Jet names do; -1 when there is none.
    int FindColumn(std::string_view name) const;
    // The same for "table.column" (the column of that table) or a plain name, ignoring case.
    int FindQualifiedColumn(std::string_view name) const;

    void Clear();

private:
    friend class SqlConnection;
    void AddColumn(std::string name, JetType type, std::string table = {});

    std::vector<Column> m_columns;
    std::vector<std::string> m_foldedNames;  // upper-case names, for FindColumn
    std::vector<SqlValue> m_values;  // row after row
};

}  // namespace dao
