#pragma once
// Everything one run needs, over the form seam with plain values: a form at its defaults, a
// seeded random source, a clock that stands still and counts sleeps, the generator, stand-ins
// for the services, and a scratch folder that the file channels write to.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "generation/generator.h"
#include "generation/memory_form.h"
#include "generation/run.h"
#include "run/run_fakes.h"
#include "common/scratch_folder.h"
#include "support/clock.h"
#include "support/random.h"

namespace halyard::test {

struct RunWorld {
  // Without services the printer and the virtual printer are not available, as in a build
  // that lacks them. `jobs` is the number of batch files the file channels write at once.
  explicit RunWorld(bool withServices = true, std::uint64_t seed = 7, int jobs = 1)
      : random(seed),
        run(gen, RunServices{[this] { settings.SaveSettings(); },
                             withServices ? &printer : nullptr,
                             withServices ? &spooler : nullptr,
                             Watching(),
                             {},
                             jobs,
                             [this](const std::string& target) {
                               return sapNameTaken && sapNameTaken(target);
                             }}) {
    form.SetText(Control::OUTPRINTER, folder.Text());
  }

  // Selects the first item of a list that begins with `prefix`.
  void SelectItem(Control list, std::string_view prefix) {
    const auto items = form.Items(list);
    for (std::size_t k = 0; k < items.size(); ++k) {
      if (items[k].starts_with(prefix)) {
        form.SetItemIndex(list, static_cast<int>(k));
        return;
      }
    }
    ADD_FAILURE() << "no item begins with " << prefix;
  }

  // The run's observer, whose hooks a test sets; each is called when set.
  RunObserver observer;
  // Whether a SAP name is taken, when a test sets it.
  std::function<bool(const std::string&)> sapNameTaken;
  RunObserver Watching() {
    return {[this](Channel c) {
              if (observer.started) observer.started(c);
            },
            [this](const ComposedDocument& d) {
              if (observer.composed) observer.composed(d);
            },
            [this](const DeliveredBatch& b) {
              if (observer.delivered) observer.delivered(b);
            }};
  }

  CallLog log;
  FakeSettings settings{log};
  FakePrinter printer{log};
  FakeSpooler spooler{log};
  MemoryForm form;
  Random random;
  FixedClock clock{LocalTime{2024, 3, 5, 9, 30, 0}};
  Generator gen{form, random, clock};
  ScratchFolder folder;
  GenerationRun run;
};

// What the heading of a document says (its first two lines, the ESEND line placed elsewhere).
struct Heading {
  std::string name;    // the document type's name
  std::string series;  // two letters
  std::int64_t number = 0;
  int store = 0;
};

inline Heading ReadHeading(std::string_view doc) {
  Heading h;
  const std::size_t firstEnd = doc.find("\r\n");
  const std::string_view first = doc.substr(0, firstEnd);
  h.name = std::string(first.substr(0, first.rfind(' ')));  // the copy keyword follows a blank
  const std::string_view second =
      doc.substr(firstEnd + 2, doc.find("\r\n", firstEnd + 2) - firstEnd - 2);
  h.series = std::string(second.substr(0, 2));
  h.number = std::stoll(std::string(second.substr(4, second.find(' ', 4) - 4)));
  h.store = std::stoi(std::string(second.substr(second.rfind(' ') + 1)));
  return h;
}

// The headings of the documents of a batch text, split at its form feeds.
inline std::vector<Heading> ReadHeadings(std::string_view text) {
  std::vector<Heading> headings;
  while (!text.empty()) {
    const std::size_t feed = text.find('\f');
    headings.push_back(ReadHeading(text.substr(0, feed)));
    text = feed == std::string_view::npos ? std::string_view() : text.substr(feed + 1);
  }
  return headings;
}

}  // namespace halyard::test
