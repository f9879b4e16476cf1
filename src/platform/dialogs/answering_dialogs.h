#pragma once
// Dialogs that open nothing: each question takes the next preset answer (or the default one),
// and every request is recorded, so that tests and scripted runs never wait for a tester.

#include <deque>
#include <functional>
#include <vector>

#include "platform/dialogs/dialogs.h"

namespace halyard {

class AnsweringDialogs final : public Dialogs {
 public:
  enum class Kind { kMessage, kConfirm, kPrintSetup, kChooseFolder, kOpenAddress, kBeep };
  struct Request {
    Kind kind;
    QString caption;  // the box's caption, or the folder chooser's
    QString text;     // the message, the question, the address or the chooser's start folder
    Icon icon = Icon::kInformation;
  };

  void Message(QWidget* owner, const QString& caption, const QString& text, Icon icon) override;
  bool Confirm(QWidget* owner, const QString& caption, const QString& text) override;
  bool PrintSetup(QWidget* owner, QPrinter& printer) override;
  std::optional<QString> ChooseFolder(QWidget* owner, const QString& caption,
                                      const QString& startFolder) override;
  bool OpenAddress(const QString& address) override;
  void Beep() override;

  // Answers, used up in order; once they run out, a confirmation is OK, the print dialog is
  // confirmed, the folder chooser is cancelled and the desktop opens what it is asked to.
  void AnswerConfirm(bool ok) { confirms_.push_back(ok); }
  void AnswerPrintSetup(bool ok) { printSetups_.push_back(ok); }
  void AnswerFolder(const QString& folder) { folders_.push_back({true, folder}); }
  void AnswerFolderCancelled() { folders_.push_back({false, {}}); }
  void AnswerOpenAddress(bool opened) { opens_.push_back(opened); }

  // Runs after every request is recorded, before it is answered: lets a test act while a
  // dialog would be open.
  void OnRequest(std::function<void(const Request&)> hook) { hook_ = std::move(hook); }

  const std::vector<Request>& Requests() const { return requests_; }
  std::vector<Request> RequestsOf(Kind kind) const;
  // The texts of the messages shown, in order.
  QStringList Messages() const;
  void Clear() { requests_.clear(); }

 private:
  void Record(Request request);

  std::vector<Request> requests_;
  std::deque<bool> confirms_;
  std::deque<bool> printSetups_;
  std::deque<bool> opens_;
  struct FolderAnswer {
    bool chosen;
    QString folder;
  };
  std::deque<FolderAnswer> folders_;
  std::function<void(const Request&)> hook_;
};

}  // namespace halyard
