// The two forms of a table on standard output: columns padded for a terminal, and tab-separated
// values for scripts.
#pragma once

#include <string>
#include <vector>

namespace pf::host {

using Row = std::vector<std::string>;

// A header, a rule of dashes and the rows, columns two spaces apart and padded to their widest
// cell in terminal cells; a column marked in `right` lines its rows (not the header) up to the
// right. Trailing spaces are dropped.
void PrintTable(const Row& header, const std::vector<Row>& rows, const std::vector<bool>& right);

// Tab-separated values: the header, then the rows, cells as they are but for a tab, CR or LF,
// which would split them and are written as \t, \r and \n.
void PrintTsv(const Row& header, const std::vector<Row>& rows);

}  // namespace pf::host
