#include "ui/StringGrid.h"

#include "ui/Convert.h"

#include <algorithm>

namespace quavelin {

StringGrid::StringGrid(int colCount, int rowCount)
    : m_cols(std::max(colCount, 1))
    , m_rows(std::max(rowCount, 1))
    , m_cells(static_cast<size_t>(m_cols) * m_rows)
{
}

void StringGrid::SetRowCount(int rows)
{
    m_rows = std::max(rows, 1);
    m_cells.resize(static_cast<size_t>(m_cols) * m_rows);
    m_row = std::min(m_row, m_rows - 1);
}

void StringGrid::SetRow(int row)
{
    if (row >= 0 && row < m_rows)
        m_row = row;
}

void StringGrid::SetCol(int col)
{
    if (col >= 0 && col < m_cols)
        m_col = col;
}

QString StringGrid::Cell(int col, int row) const
{
    if (col < 0 || col >= m_cols || row < 0 || row >= m_rows)
        return {};
    return m_cells[static_cast<size_t>(row) * m_cols + col];
}

void StringGrid::SetCell(int col, int row, const QString &text)
{
    if (col < 0 || col >= m_cols || row < 0 || row >= m_rows)
        return;
    m_cells[static_cast<size_t>(row) * m_cols + col] = text;
}

int StringGrid::IntCell(int col, int row) const
{
    return StrToInt(Cell(col, row));
}

void StringGrid::SetIntCell(int col, int row, int value)
{
    SetCell(col, row, IntToStr(value));
}

} // namespace quavelin
