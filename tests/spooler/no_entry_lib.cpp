// A shared library with an export, but not the spooler's entry point.
extern "C" __attribute__((visibility("default"))) int maicomm4_absent() { return 0; }
