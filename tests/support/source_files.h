// The repository's own files the tests read: what is stored under tests/data/
// (the golden pictures, the reference replays, the clips' sums), the assets
// and the documents. The build tells the tests where the repository is.
#pragma once

#include <string>
#include <string_view>

namespace veldran::test {

// `relative` in the repository, as "assets/block.bmp".
std::string SourcePath(std::string_view relative);
// `relative` in tests/data/, as "replays/endless.vreplay".
std::string TestDataPath(std::string_view relative);

}  // namespace veldran::test
