// Files read a piece at a time from real files: where the pieces end, a piece longer than the
// most held, the file's end; and what opens as a file to be read whole and what does not.
#include <fcntl.h>

#include <gtest/gtest.h>

#include <cerrno>

#include <string>
#include <string_view>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include "common/forked_child.h"
#endif
#include "common/scratch_folder.h"
#include "support/errors.h"
#include "support/piece_reader.h"
#include "support/regular_file.h"

namespace halyard::test {
namespace {

// Each piece as "text" with "+" after a cut one and "." after the last, and "!" for a failed
// read; the pieces taken as texts of their own or as views.
template <typename Piece = std::string>
std::string PiecesOf(int fd, std::size_t most) {
  PieceReader reader(fd, '\f', most);
  std::string told;
  for (Piece piece; reader.Next(piece);)
    told += "[" + std::string(piece) + "]" + (reader.Cut() ? "+" : "") + (reader.Last() ? "." : "");
  if (reader.Error() != 0) told += "!";
  return told;
}

TEST(PieceReaderTest, PiecesEndAtEachDelimiterAndTheLastAtTheFilesEnd) {
  const std::string big(200 * 1024, 'x');  // pieces over several reads
  struct Case {
    std::string bytes;
    std::size_t most;
    std::string pieces;
  };
  const Case cases[] = {
      {"", 10, ""},
      {"a", 10, "[a]."},
      {"\f", 10, "[][]."},
      {"ab\fcd", 10, "[ab][cd]."},
      {"ab\f\fcd\f", 10, "[ab][][cd][]."},
      {"abcdef\fgh", 3, "[abc]+[gh]."},
      {"abcdef", 3, "[abc]+."},
      {big + "\f" + big, big.size(), "[" + big + "][" + big + "]."},
      {big + "x\fy", 10, "[xxxxxxxxxx]+[y]."},
      // A piece whose bytes two reads bring, the first read's room ending between them.
      {std::string(64 * 1024 - 2, 'y') + "\fab\fc", 3, "[yyy]+[ab][c]."},
  };
  ScratchFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.size() > 20 ? c.bytes.substr(0, 20) + "..." : c.bytes);
    WriteBytes(folder / "f", c.bytes);
    OpenedFile opened = OpenRegularFile(folder.Path() / "f");
    ASSERT_TRUE(opened.file);
    EXPECT_EQ(PiecesOf(opened.file.Get(), c.most), c.pieces);
    const OpenedFile again = OpenRegularFile(folder.Path() / "f");
    ASSERT_TRUE(again.file);
    EXPECT_EQ(PiecesOf<std::string_view>(again.file.Get(), c.most), c.pieces);
  }
}

TEST(RegularFileTest, OnlyARegularFileOpens) {
  ScratchFolder folder;
  const OpenedFile missing = OpenRegularFile(folder.Path() / "none");
  EXPECT_FALSE(missing.file);
  EXPECT_EQ(NotOpenedReason(missing), SystemErrorText(ENOENT));
  const OpenedFile inner = OpenRegularFile(folder.Path());
  EXPECT_FALSE(inner.file);
  EXPECT_EQ(NotOpenedReason(inner), "is a folder, not a file");
#ifndef _WIN32
  // A FIFO that no one writes opens at once and is refused; a device is refused.
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  const auto said = InChild([&] {
    ::alarm(10);  // an open that waits ends the child
    std::string told;
    for (const char* path : {"fifo", "/dev/zero"})
      told += NotOpenedReason(OpenRegularFile(folder.Path() / path)) + "\n";
    return told;
  });
  ASSERT_TRUE(said) << "the open waited";
  EXPECT_EQ(*said, "is a FIFO, not a file\nis a device, not a file\n");
  // A read that fails is told.
  FileDescriptor directory(::open(folder.Text().c_str(), O_RDONLY | O_DIRECTORY));
  ASSERT_TRUE(directory);
  EXPECT_EQ(PiecesOf(directory.Get(), 10), "!");
#endif
}

}  // namespace
}  // namespace halyard::test
