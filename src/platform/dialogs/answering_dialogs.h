#pragma once
// Dialogs that open nothing: each question takes the next preset answer (or the default one),
// and every request is recorded, so that tests and scripted runs never wait for a tester.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/dialogs/dialogs.h"

namespace halyard {

class AnsweringDialogs final : public Dialogs {
 public:
  enum class Kind {
    kMessage,
    kConfirm,
    kGoOnOrStop,
    kPrintSetup,
    kChooseFolder,
    kOpenAddress,
    kBeep
  };
  struct Request {
    Kind kind;
    std::string caption;  // the box's caption, or the folder chooser's
    std::string text;     // the message, the question, the address or the chooser's start folder
    Icon icon = Icon::kInformation;
  };

  void Message(std::string_view caption, std::string_view text, Icon icon) override;
  bool Confirm(std::string_view caption, std::string_view text) override;
  bool GoOnOrStop(std::string_view caption, std::string_view text) override;
  std::optional<std::string> ChooseFolder(std::string_view caption,
                                          std::string_view startFolder) override;
  bool OpenAddress(std::string_view address) override;
  void Beep() override;
  // The print dialog, for a printer channel that shows one: recorded and answered as the others.
  bool PrintSetup();

  // Answers, used up in order; once they run out, a confirmation is OK, a failed run goes on,
  // the print dialog is confirmed, the folder chooser is cancelled and the desktop opens what
  // it is asked to.
  void AnswerConfirm(bool ok) { confirms_.push_back(ok); }
  void AnswerGoOn(bool goOn) { goOns_.push_back(goOn); }
  void AnswerPrintSetup(bool ok) { printSetups_.push_back(ok); }
  void AnswerFolder(std::string folder) { folders_.push_back({true, std::move(folder)}); }
  void AnswerFolderCancelled() { folders_.push_back({false, {}}); }
  void AnswerOpenAddress(bool opened) { opens_.push_back(opened); }

  // Runs after every request is recorded, before it is answered: lets a test act while a
  // dialog would be open.
  void OnRequest(std::function<void(const Request&)> hook) { hook_ = std::move(hook); }

  const std::vector<Request>& Requests() const { return requests_; }
  std::vector<Request> RequestsOf(Kind kind) const;
  // The texts of the messages shown, in order.
  std::vector<std::string> Messages() const;
  void Clear() { requests_.clear(); }

 private:
  void Record(Request request);

  std::vector<Request> requests_;
  std::deque<bool> confirms_;
  std::deque<bool> goOns_;
  std::deque<bool> printSetups_;
  std::deque<bool> opens_;
  struct FolderAnswer {
    bool chosen;
    std::string folder;
  };
  std::deque<FolderAnswer> folders_;
  std::function<void(const Request&)> hook_;
};

}  // namespace halyard
