// A shared library with an export, but not the spooler's entry point.
#ifdef _WIN32
#define NO_ENTRY_EXPORT __declspec(dllexport)
#else
#define NO_ENTRY_EXPORT __attribute__((visibility("default")))
#endif

extern "C" NO_ENTRY_EXPORT int maicomm4_absent() {
  return 0;
}
