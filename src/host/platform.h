#pragma once

#include <string>
#include <vector>

class QWindow;

// What each platform adds around the shared start-up in main.cpp.
namespace host::platform {

void earlyInit();                                                      // before the GUI exists
std::vector<std::string> arguments(int argc, char **argv);             // for the module
void windowCreated(QWindow *window);                                   // native window tweaks
void shutdown();                                                       // after the loop

} // namespace host::platform
