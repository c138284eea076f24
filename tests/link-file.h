// Data files and the link files expected from them, computed independently of the program.
#pragma once

#include <string>
#include <vector>

namespace zelkova::runs {

using Matrix = std::vector<std::vector<int>>;

// The data lines of `matrix`: each row's values right-justified in `width` columns, after an
// optional ID field of `idWidth` columns; every line ended by CR LF.
std::string MatrixLines(const Matrix& matrix, int width, const std::vector<int>& ids = {},
                        int idWidth = 0);

// The output file for `matrix`: the head line, then one link line per kept cell, sender
// `senders[r]` for row r, every line ended by CR LF. The fields are those of the node count,
// each one column wider than its widest value when a value does not fit.
std::string ExpectedLinks(const Matrix& matrix, const std::vector<int>& senders, bool floatWeights,
                          bool keepZeros);

// Row numbers 1 to n, the senders of a matrix without IDs.
std::vector<int> RowNumbers(std::size_t n);

// The head line alone, with its line end, when every value fits.
std::string HeadLine(std::size_t nodeCount, bool floatWeights);

}  // namespace zelkova::runs
