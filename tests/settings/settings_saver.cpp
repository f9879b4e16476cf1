// settings_saver TAG COUNT: saves the form's settings COUNT times, as COUNT runs of one running
// copy would, each with values of its own: the folder, the separator and the VAT number all
// read "TAG-i", and both indexes are i % 4. Writes "done" when it has finished.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "generation/memory_form.h"
#include "form/form_settings.h"
#include "temp_store.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string tag = argv[1];
  const int count = std::atoi(argv[2]);
  auto store = halyard::test::MakeTestStore();
  halyard::MemoryForm form;
  for (int i = 0; i < count; ++i) {
    const std::string mark = tag + "-" + std::to_string(i);
    form.SetText(halyard::Control::OUTPRINTER, "/out/" + mark);
    form.SetText(halyard::Control::SEPARAT, mark);
    form.SetText(halyard::Control::ISSUERVATNR, mark);
    form.SetItemIndex(halyard::Control::ESLOCATION, i % 4);
    form.SetItemIndex(halyard::Control::ORGANOSIS, i % 4);
    if (const halyard::Outcome saved = halyard::SaveSettings(form, *store); !saved.Ok()) {
      std::printf("%s\n", saved.Message().c_str());
      return 1;
    }
  }
  std::puts("done");
  return 0;
}
