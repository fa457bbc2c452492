#include "startup_notice.h"

#include <gtest/gtest.h>

#include <string>

namespace veldran {
namespace {

TEST(StartupNotice, RemoveMessageQuotesWhatTheProtocolCannotCarryBare) {
  const struct {
    std::string id;
    std::string message;
  } cases[] = {
      {"launcher-1234-host-veldran-0_TIME5678", "remove: ID=launcher-1234-host-veldran-0_TIME5678"},
      {"with space", "remove: ID=\"with space\""},
      {"say\"hi\"", "remove: ID=\"say\\\"hi\\\"\""},
      {"back\\slash", "remove: ID=\"back\\\\slash\""},
      {"", "remove: ID=\"\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StartupRemoveMessage(c.id), c.message) << c.id;
  }
}

// The receiver joins the pieces up to the first nul: the nul must be sent,
// in a piece of its own when the message fills its last piece exactly.
TEST(StartupNotice, PiecesCarryTheMessageAndItsNulInTwentyBytes) {
  for (const std::size_t length : {1u, 19u, 20u, 21u, 39u, 40u, 77u}) {
    const std::string message(length, 'x');
    const auto pieces = StartupMessagePieces(message);
    ASSERT_EQ(pieces.size(), length / 20 + 1) << length;
    std::string joined;
    for (const std::string& piece : pieces) {
      ASSERT_EQ(piece.size(), 20u);
      joined += piece;
    }
    EXPECT_EQ(joined.substr(0, length), message);
    EXPECT_EQ(joined.find('\0'), length) << length;
  }
}

}  // namespace
}  // namespace veldran
