#include "sdk/module_lifetime.h"

namespace Mirelo {
namespace ModuleLifetime {
namespace {
// Hosts call entry and exit from their main thread; no other code touches these.
int count = 0;
void* handle = nullptr;
} // namespace

bool enter(void* sharedLibraryHandle) {
    if (count++ == 0) handle = sharedLibraryHandle;
    return true;
}

bool exit() {
    if (count == 0) return false;
    if (--count == 0) handle = nullptr;
    return true;
}

int entryCount() {
    return count;
}

void* libraryHandle() {
    return handle;
}

} // namespace ModuleLifetime
} // namespace Mirelo
