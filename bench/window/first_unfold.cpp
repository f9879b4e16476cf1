// How long a fold button takes from its click to the window painted with the box open, for each
// of the three boxes, the first time (its controls shown, polished and laid out for the first
// time) and again after folding it: `first_unfold [ROUNDS]` builds the window ROUNDS times
// (20 by default) on a fresh account and tells the medians and quartiles in milliseconds. The
// paint is the whole window's, asked for at once (repaint), as the next frame would draw it.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>

#include "form/qt/qt_main_window.h"
#include "platform/dialogs/answering_dialogs.h"
#include "platform/settings/settings_store.h"

namespace {

using namespace halyard;
using Clock = std::chrono::steady_clock;

bool NoPrintDialog() {
  return false;
}

// Milliseconds from the click to the end of the paint.
double Unfold(QtMainWindow& form, const char* button) {
  const auto start = Clock::now();
  form.findChild<QPushButton*>(QString::fromLatin1(button))->click();
  form.repaint();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void Tell(const char* what, std::vector<double> times) {
  std::sort(times.begin(), times.end());
  const auto at = [&](double q) { return times[static_cast<std::size_t>(q * (times.size() - 1))]; };
  std::printf("%-28s median %6.2f ms (quartiles %.2f-%.2f, most %.2f)\n", what, at(0.5), at(0.25),
              at(0.75), times.back());
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  QTemporaryDir home;  // a fresh account: every box folded at start
  qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
  qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
  QApplication app(argc, argv);
  const char* const buttons[] = {"Button1", "ButtonCan", "ButtonDoc"};
  std::vector<double> first[3], again[3];
  for (int round = 0; round < rounds; ++round) {
    AnsweringDialogs dialogs;
    FixedClock clock({2026, 12, 18, 9, 0, 0});
    Random random(42);
    const auto settings = MakeUserSettingsStore();
    QtMainWindow form(
        FormServices{.dialogs = dialogs, .random = random, .clock = clock, .settings = *settings},
        NoPrintDialog);
    form.show();
    QApplication::processEvents();
    for (int k = 0; k < 3; ++k) first[k].push_back(Unfold(form, buttons[k]));
    for (int k = 0; k < 3; ++k) Unfold(form, buttons[k]);  // folded again
    for (int k = 0; k < 3; ++k) again[k].push_back(Unfold(form, buttons[k]));
    QApplication::processEvents();
  }
  for (int k = 0; k < 3; ++k) {
    Tell((std::string(buttons[k]) + ", first unfold").c_str(), first[k]);
    Tell((std::string(buttons[k]) + ", unfolded again").c_str(), again[k]);
  }
  return 0;
}
