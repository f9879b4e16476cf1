#pragma once
// How the library marks the one function it exports.

#ifdef _WIN32
#define CORVAPI_EXPORT __declspec(dllexport)
#else
#define CORVAPI_EXPORT __attribute__((visibility("default")))
#endif
