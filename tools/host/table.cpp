/*
 * Lays out a table of UTF-8 cells for standard output, either padded for a terminal or as
 * tab-separated values. Each function first builds the whole text in one string and then hands it
 * to Write in a single call. PrintTable makes two passes: one to find each column's width in
 * terminal cells, then one to pad every row to those widths. The header fixes the column count,
 * and `right` needs an entry for each column.
 */
#include "table.h"

#include <algorithm>

#include "pfhost_system.h"
#include "text.h"

namespace pf::host {

void PrintTable(const Row& header, const std::vector<Row>& rows, const std::vector<bool>& right) {
  // Widths are in terminal cells (DisplayWidth), not bytes, so Persian text lines up: a two-letter
  // Persian word is four bytes but two cells.
  std::vector<size_t> width(header.size());
  for (size_t c = 0; c < header.size(); ++c) width[c] = DisplayWidth(header[c]);
  for (const auto& row : rows)
    for (size_t c = 0; c < row.size(); ++c) width[c] = std::max(width[c], DisplayWidth(row[c]));
  std::string out;
  auto add_row = [&](const Row& row, bool is_header) {
    std::string line;
    for (size_t c = 0; c < row.size(); ++c) {
      const std::string pad(width[c] - DisplayWidth(row[c]), ' ');
      // The last cell gets no pad after it, so a left-aligned last column adds no trailing spaces;
      // a right-aligned cell takes its pad in front instead.
      const bool last = c + 1 == row.size();
      if (right[c] && !is_header) line += pad + row[c];
      else line += row[c] + (last ? "" : pad);
      if (!last) line += "  ";
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  };
  add_row(header, true);
  // The dashes go through add_row as a header so they are never right-aligned; each is exactly its
  // column's width, so its pad is empty.
  Row rule;
  for (size_t w : width) rule.push_back(std::string(w, '-'));
  add_row(rule, true);
  for (const auto& row : rows) add_row(row, false);
  Write(Stream::Out, out);
}

void PrintTsv(const Row& header, const std::vector<Row>& rows) {
  std::string out;
  auto add_row = [&](const Row& row) {
    for (size_t c = 0; c < row.size(); ++c) {
      if (c != 0) out += '\t';
      for (char ch : row[c]) {
        if (ch == '\t') out += "\\t";
        else if (ch == '\r') out += "\\r";
        else if (ch == '\n') out += "\\n";
        else out += ch;
      }
    }
    // Every line ends with LF, the last one too.
    out += '\n';
  };
  add_row(header);
  for (const auto& row : rows) add_row(row);
  Write(Stream::Out, out);
}

}  // namespace pf::host
