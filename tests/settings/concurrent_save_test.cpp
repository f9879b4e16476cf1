#include <gtest/gtest.h>

#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "common/child_process.h"
#include "form/form_settings.h"
#include "temp_store.h"

namespace halyard {
namespace {

using test::ChildProcess;
using test::MakeTestStore;
using test::TempStore;

constexpr int kSaves = 150;

// What one whole save of the saver left: its mark, or "" when the values disagree.
std::string MarkOfOneSave(const SettingsKey& key) {
  const std::string mark = key.ReadString("SEPARAT");
  const auto dash = mark.rfind('-');
  if (dash == std::string::npos) return "";
  const int i = std::stoi(mark.substr(dash + 1));
  const bool whole =
      key.ReadString("ISSUERVATNR") == mark && key.ReadString("OutPrinter") == "/out/" + mark &&
      key.ReadInteger("ESLOCATION") == i % 4 && key.ReadInteger("ORGANOSIS") == i % 4;
  return whole ? mark : "";
}

TEST(ConcurrentSaveTest, TwoCopiesSavingTogetherLeaveOneWholeSaveAndLoseNoFolder) {
  TempStore config;
  const auto store = MakeTestStore();
  ChildProcess a({HALYARD_SETTINGS_SAVER, "A", std::to_string(kSaves)});
  ChildProcess b({HALYARD_SETTINGS_SAVER, "B", std::to_string(kSaves)});

  // While they save: the file always parses, and a reader only ever meets whole saves.
  int observed = 0;
  while (!a.Ended() || !b.Ended()) {
#ifndef _WIN32
    if (std::filesystem::exists(config.File())) {
      ASSERT_TRUE(nlohmann::json::accept(config.Read())) << "after " << observed << " observations";
    }
#endif
    if (auto key = store->OpenReadOnly(kRegistryKeyPath); key && key->ValueExists("SEPARAT")) {
      ASSERT_NE(MarkOfOneSave(*key), "");
      ++observed;
    }
  }
  EXPECT_EQ(a.ReadLine(), "done");
  EXPECT_EQ(b.ReadLine(), "done");
  EXPECT_EQ(a.Finish(), 0);
  EXPECT_EQ(b.Finish(), 0);
  std::cout << observed << " whole saves seen while saving\n";

  auto key = store->OpenReadOnly(kRegistryKeyPath);
  ASSERT_NE(key, nullptr);
  const std::string last = MarkOfOneSave(*key);
  EXPECT_TRUE(last == "A-" + std::to_string(kSaves - 1) ||
              last == "B-" + std::to_string(kSaves - 1))
      << last;

  // Every folder of every save was remembered: none took a number another had just taken.
  std::set<std::string> folders;
  for (const std::string& name : key->ValueNames()) {
    if (name.rfind(kFolderValuePrefix, 0) == 0) folders.insert(key->ReadString(name));
  }
  EXPECT_EQ(folders.size(), 2u * kSaves);
}

}  // namespace
}  // namespace halyard
