#pragma once
// Reads a file piece by piece, each piece what lies between two delimiters (the documents of a
// batch file between form feeds, the lines of a manifest), holding one piece at a time and at
// most a given number of its bytes, whatever the file's size.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace halyard {

class PieceReader {
 public:
  // Reads from `fd`, which stays the caller's; a piece longer than `most` bytes is held to its
  // first `most` and the rest passed over.
  PieceReader(int fd, char delimiter, std::size_t most);

  // The next piece, without its delimiter, into `piece`. An empty file holds no piece; otherwise
  // the pieces are the texts between the delimiters, the last one what follows the last
  // delimiter (empty when the file ends with one). False after the last piece, or when a read
  // fails (Error()).
  bool Next(std::string& piece);
  // The same, as a view that stays valid until the next call: into the bytes read, or, for a
  // piece that more than one read brought, into the reader's own copy.
  bool Next(std::string_view& piece);
  // Of the piece just given: whether it was longer than `most`, and whether it ends the file.
  bool Cut() const { return cut_; }
  bool Last() const { return done_; }
  // 0, or the errno of the read that failed.
  int Error() const { return error_; }
  // The bytes read so far.
  std::uint64_t Bytes() const { return bytes_; }

 private:
  bool ReadMore();

  int fd_;
  char delimiter_;
  std::size_t most_;
  std::unique_ptr<char[]> chunk_;
  std::string held_;  // a piece that more than one read brought    // room for the reads, left
                      // unset until read into
  std::size_t begin_ = 0, end_ = 0;  // the bytes of `chunk_` not yet taken
  bool started_ = false, done_ = false, cut_ = false;
  int error_ = 0;
  std::uint64_t bytes_ = 0;
};

}  // namespace halyard
