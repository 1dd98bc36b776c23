#pragma once

// The one entry point that the host resolves in the application module.
class QQuickView;

#if defined(_WIN32)
#define TOLVANE_APP_EXPORT __declspec(dllexport)
#else
#define TOLVANE_APP_EXPORT __attribute__((visibility("default")))
#endif

// Builds the application inside the host's view. `argv` holds the arguments after the program
// path, UTF-8 encoded. Returns 0 when the root is loaded, non-zero when it cannot be created.
extern "C" TOLVANE_APP_EXPORT int tolvaneAppMain(QQuickView *view, int argc, const char *const *argv);

using TolvaneAppMainFn = int (*)(QQuickView *, int, const char *const *);
inline constexpr const char *kTolvaneAppMainSymbol = "tolvaneAppMain";
