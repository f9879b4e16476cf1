#include "stand_in.h"

#include <filesystem>

#include "platform/library/spooler_loader.h"
#include "support/cp1253.h"
#include "support/os.h"

namespace halyard::cli {
namespace {

class HintedLoader final : public SpoolerLoader {
 public:
  explicit HintedLoader(std::unique_ptr<SpoolerLoader> loader) : loader_(std::move(loader)) {}

  Result<std::unique_ptr<SpoolerLibrary>> Load() override {
    Result<std::unique_ptr<SpoolerLibrary>> loaded = loader_->Load();
    if (loaded.Ok()) return loaded;
    const std::string standIn = InstalledStandIn();
    std::string hint = "; --spooler-library FILE names the library to load";
    hint += standIn.empty()
                ? " (an installation keeps the stand-in, which records each call instead of "
                  "signing, in " HALYARD_STAND_IN_INSTALLED " below its prefix)"
                : "; the stand-in, which records each call instead of signing, is " +
                      Utf8ToCp1253(standIn);
    // The loader's own message stays in front, which is why the hint starts with "; ".
    return Failure{loaded.Message() + hint};
  }

 private:
  std::unique_ptr<SpoolerLoader> loader_;
};

}  // namespace

std::string InstalledStandIn() {
  const std::string folder = ProgramFolder();
  if (folder.empty()) return {};
  std::error_code ec;
  const std::filesystem::path file =
      (std::filesystem::path(folder) / HALYARD_STAND_IN_FOLDER / kSpoolerLibraryFile)
          .lexically_normal();
  if (!std::filesystem::is_regular_file(file, ec)) return {};
  const std::u8string name = file.u8string();
  return std::string(name.begin(), name.end());
}

std::unique_ptr<SpoolerLoader> WithStandInHint(std::unique_ptr<SpoolerLoader> loader) {
  return std::make_unique<HintedLoader>(std::move(loader));
}

}  // namespace halyard::cli
