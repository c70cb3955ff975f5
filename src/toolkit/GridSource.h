// What a string grid shows, as the grid asks for it: the number of data rows and the text of a
// cell. The grid asks only for the cells it paints or reads out, so a source may compute them
// from data of its own instead of holding a copy of every text.
#pragma once

#include <string>

namespace discat::toolkit {

class GridSource {
 public:
  virtual ~GridSource() = default;

  // Data rows, counted from 1; 0 when there is nothing to show.
  virtual int DataRows() const = 0;
  // The text of the cell in column (0 to 5) of data row row (1 to DataRows()).
  virtual std::string CellText(int column, int row) const = 0;
};

}  // namespace discat::toolkit
