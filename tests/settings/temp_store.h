#pragma once
// The user's settings store as the tests have it: a place of the test's own for the store of
// this platform (TempStore), and the store over it (MakeTestStore, for a child process too).

#include <memory>

#include "platform/settings/settings_store.h"

#ifdef _WIN32
#include "platform/settings/registry_settings_store.h"
#include "temp_registry.h"
#else
#include "temp_config.h"
#endif

namespace halyard::test {

#ifdef _WIN32
using TempStore = TempRegistry;

// The store under the key of the TempRegistry of the test that started this process.
inline std::unique_ptr<SettingsStore> MakeTestStore() {
  const char* base = std::getenv(kRegistryBaseVariable);
  return std::make_unique<RegistrySettingsStore>(base ? base : "");
}
#else
using TempStore = TempConfig;

// The store in the configuration folder that TempConfig made the user's.
inline std::unique_ptr<SettingsStore> MakeTestStore() {
  return MakeUserSettingsStore();
}
#endif

}  // namespace halyard::test
