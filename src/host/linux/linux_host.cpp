/*
 * Linux needs only argument conversion here; the other platform hooks do nothing.
 */
#include "host/host_logic.h"
#include "host/platform.h"

namespace host::platform {

void earlyInit() {}

std::vector<std::string> arguments(int argc, char **argv)
{
    return moduleArguments(argc, argv);
}

void windowCreated(QWindow *) {}

void shutdown() {}

} // namespace host::platform
