#include "support/piece_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "support/os.h"

namespace halyard {
namespace {

constexpr std::size_t kChunk = 64 * 1024;

#ifdef _WIN32
int ReadSome(int fd, char* buffer, std::size_t size) {
  return _read(fd, buffer, static_cast<unsigned>(size));
}
#else
ssize_t ReadSome(int fd, char* buffer, std::size_t size) {
  return ::read(fd, buffer, size);
}
#endif

}  // namespace

PieceReader::PieceReader(int fd, char delimiter, std::size_t most)
    : fd_(fd), delimiter_(delimiter), most_(most), chunk_(new char[kChunk]) {}

bool PieceReader::ReadMore() {
  if (begin_ == end_) begin_ = end_ = 0;
  const auto n = RetryInterrupted(ReadSome, fd_, chunk_.get() + end_, kChunk - end_);
  if (n < 0) error_ = errno;
  if (n <= 0) return false;
  end_ += static_cast<std::size_t>(n);
  bytes_ += static_cast<std::uint64_t>(n);
  return true;
}

bool PieceReader::Next(std::string& piece) {
  std::string_view view;
  const bool more = Next(view);
  piece.assign(view);
  return more;
}

bool PieceReader::Next(std::string_view& piece) {
  held_.clear();
  piece = {};
  cut_ = false;
  if (done_ || error_ != 0) return false;
  if (!started_) {
    started_ = true;
    if (!ReadMore()) {  // an empty file holds no piece
      done_ = true;
      return false;
    }
  }
  for (;;) {
    if (begin_ == end_ && !ReadMore()) {
      if (error_ != 0) return false;
      done_ = true;  // the file ends the piece
      piece = held_;
      return true;
    }
    const char* from = chunk_.get() + begin_;
    const auto* found = static_cast<const char*>(std::memchr(from, delimiter_, end_ - begin_));
    const std::size_t length = found ? static_cast<std::size_t>(found - from) : end_ - begin_;
    const std::size_t kept = std::min(length, most_ - std::min(most_, held_.size()));
    cut_ = cut_ || kept < length;
    begin_ += length;
    if (found) ++begin_;
    if (found && held_.empty()) {  // the whole piece, or its kept part, in this read's bytes
      piece = std::string_view(from, kept);
      return true;
    }
    held_.append(from, kept);
    if (found) {
      piece = held_;
      return true;
    }
  }
}

}  // namespace halyard
