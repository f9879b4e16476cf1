#include "run/run_fakes.h"

namespace halyard::test {
namespace {

// The entry point has no context argument; it reaches the spooler whose library is loaded
// through these, set while that library is held.
CallLog* loadedLog = nullptr;
std::vector<std::string>* loadedTexts = nullptr;

int FakeMaicomm4(int, int, const char* name, const char* host, const char* text, int length, char*,
                 int*, int, int) {
  loadedLog->push_back(std::string("call ") + name + "@" + host);
  loadedTexts->emplace_back(text, static_cast<std::size_t>(length));
  return 0;
}

}  // namespace

class FakeSpoolerLibrary final : public SpoolerLibrary {
 public:
  explicit FakeSpoolerLibrary(FakeSpooler& spooler) : spooler_(spooler) {
    loadedLog = &spooler.log_;
    loadedTexts = &spooler.texts;
  }
  ~FakeSpoolerLibrary() override {
    spooler_.log_.push_back("release");
    loadedLog = nullptr;
    loadedTexts = nullptr;
  }
  Maicomm4Fn Entry() const override { return &FakeMaicomm4; }

 private:
  FakeSpooler& spooler_;
};

Result<std::unique_ptr<SpoolerLibrary>> FakeSpooler::Load() {
  log_.push_back("load");
  if (!failure.empty()) return Failure{failure};
  return std::make_unique<FakeSpoolerLibrary>(*this);
}

}  // namespace halyard::test
