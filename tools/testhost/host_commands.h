// The host's subcommands; each returns the process exit code.
#pragma once

#include "tools/testhost/host_options.h"

namespace MireloHost {

int runInfo(const HostOptions& options);
int runRender(const HostOptions& options);
// Opens the editor and answers a test's commands on stdin until "quit" or end of input.
int runEditor(const HostOptions& options);

} // namespace MireloHost
