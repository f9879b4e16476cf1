#pragma once
// Small pieces the printing tests share: documents written in UTF-8, a private working folder
// that is also the current folder (where the channel looks for its logo), and a logo file.

#include <string>
#include <string_view>

#include "common/environment.h"
#include "common/scratch_folder.h"
#include "output/document.h"

namespace halyard::test {

// A document whose three texts are given in UTF-8 with "\n" line ends; they become
// Windows-1253 with CR LF, as composed documents are.
cPRDOC Doc(std::string_view body, std::string_view totals = "", std::string_view tail = "");

// A fresh folder, made the current folder while the object lives, and removed afterwards.
class WorkFolder {
 public:
  std::string Path() const { return folder_.Text(); }
  std::string File(const std::string& name) const { return folder_ / name; }

 private:
  ScratchFolder folder_{"print"};
  ScopedCurrentFolder current_{folder_.Path()};
};

// Writes "logo_sample.bmp" into the current folder: a black bitmap of the given size.
void WriteBlackLogo(int width, int height);

}  // namespace halyard::test
