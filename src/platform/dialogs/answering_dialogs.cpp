#include "platform/dialogs/answering_dialogs.h"

#include <QStringList>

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

void AnsweringDialogs::Message(QWidget*, const QString& caption, const QString& text, Icon icon) {
  Record({Kind::kMessage, caption, text, icon});
}

bool AnsweringDialogs::Confirm(QWidget*, const QString& caption, const QString& text) {
  Record({Kind::kConfirm, caption, text, Icon::kQuestion});
  return Take(confirms_, true);
}

bool AnsweringDialogs::PrintSetup(QWidget*, QPrinter&) {
  Record({Kind::kPrintSetup, {}, {}});
  return Take(printSetups_, true);
}

std::optional<QString> AnsweringDialogs::ChooseFolder(QWidget*, const QString& caption,
                                                      const QString& startFolder) {
  Record({Kind::kChooseFolder, caption, startFolder});
  if (folders_.empty()) return std::nullopt;
  const FolderAnswer answer = folders_.front();
  folders_.pop_front();
  if (!answer.chosen) return std::nullopt;
  return answer.folder;
}

bool AnsweringDialogs::OpenAddress(const QString& address) {
  Record({Kind::kOpenAddress, {}, address});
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

QStringList AnsweringDialogs::Messages() const {
  QStringList texts;
  for (const Request& r : requests_)
    if (r.kind == Kind::kMessage) texts << r.text;
  return texts;
}

}  // namespace halyard
