#include "platform/dialogs/answering_dialogs.h"

namespace halyard {
namespace {

bool Take(std::deque<bool>& answers, bool fallback) {
  if (answers.empty()) return fallback;
  const bool answer = answers.front();
  answers.pop_front();
  return answer;
}

}  // namespace

void AnsweringDialogs::Record(Request request) {
  requests_.push_back(request);
  if (hook_) hook_(request);
}

void AnsweringDialogs::Message(std::string_view caption, std::string_view text, Icon icon) {
  Record({Kind::kMessage, std::string(caption), std::string(text), icon});
}

bool AnsweringDialogs::Confirm(std::string_view caption, std::string_view text) {
  Record({Kind::kConfirm, std::string(caption), std::string(text), Icon::kQuestion});
  return Take(confirms_, true);
}

bool AnsweringDialogs::GoOnOrStop(std::string_view caption, std::string_view text) {
  Record({Kind::kGoOnOrStop, std::string(caption), std::string(text), Icon::kError});
  return Take(goOns_, true);
}

bool AnsweringDialogs::PrintSetup() {
  Record({Kind::kPrintSetup, {}, {}});
  return Take(printSetups_, true);
}

std::optional<std::string> AnsweringDialogs::ChooseFolder(std::string_view caption,
                                                          std::string_view startFolder) {
  Record({Kind::kChooseFolder, std::string(caption), std::string(startFolder)});
  if (folders_.empty()) return std::nullopt;
  const FolderAnswer answer = folders_.front();
  folders_.pop_front();
  if (!answer.chosen) return std::nullopt;
  return answer.folder;
}

bool AnsweringDialogs::OpenAddress(std::string_view address) {
  Record({Kind::kOpenAddress, {}, std::string(address)});
  return Take(opens_, true);
}

void AnsweringDialogs::Beep() {
  Record({Kind::kBeep, {}, {}});
}

std::vector<AnsweringDialogs::Request> AnsweringDialogs::RequestsOf(Kind kind) const {
  std::vector<Request> found;
  for (const Request& r : requests_)
    if (r.kind == kind) found.push_back(r);
  return found;
}

std::vector<std::string> AnsweringDialogs::Messages() const {
  std::vector<std::string> texts;
  for (const Request& r : requests_)
    if (r.kind == Kind::kMessage) texts.push_back(r.text);
  return texts;
}

}  // namespace halyard
