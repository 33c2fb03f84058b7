#pragma once

#include <QString>

#include <vector>

namespace quavelin {

// A hidden grid of text cells, used as a table. Cells outside the grid read as empty and
// ignore writes; growing keeps existing cells, shrinking drops the rows beyond.
class StringGrid
{
public:
    StringGrid(int colCount, int rowCount);

    [[nodiscard]] int RowCount() const { return m_rows; }
    void SetRowCount(int rows);
    [[nodiscard]] int ColCount() const { return m_cols; }

    // The current cell (a grid's selection): column Col() of row Row(), 0 and 0 at start.
    // Setting either outside the grid is ignored.
    [[nodiscard]] int Row() const { return m_row; }
    void SetRow(int row);
    [[nodiscard]] int Col() const { return m_col; }
    void SetCol(int col);

    [[nodiscard]] QString Cell(int col, int row) const;
    void SetCell(int col, int row, const QString &text);
    // The cell converted to a number; throws ConvertError when it holds none.
    [[nodiscard]] int IntCell(int col, int row) const;
    void SetIntCell(int col, int row, int value);

private:
    int m_cols;
    int m_rows;
    std::vector<QString> m_cells; // row-major
    int m_row = 0;
    int m_col = 0;
};

} // namespace quavelin
