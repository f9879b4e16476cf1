// kit_probe [ARG...]: writes its current folder, then each argument in brackets, then the value
// of HALYARD_KIT_VALUE or "unset", one to a line; the errors stream gets "errors".
#include <cstdio>
#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv) {
  const std::u8string folder = std::filesystem::current_path().u8string();
  std::printf("%s\n", reinterpret_cast<const char*>(folder.c_str()));
  for (int k = 1; k < argc; ++k) std::printf("[%s]\n", argv[k]);
  const char* value = std::getenv("HALYARD_KIT_VALUE");
  std::printf("%s\n", value ? value : "unset");
  std::fputs("errors", stderr);
  return 7;
}
