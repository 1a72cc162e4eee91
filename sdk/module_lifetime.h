#pragma once
// Reference-counted module entry and exit: hosts may call the entry more than once (and must
// call the exit as often); the module is initialised on the first entry and released on the
// last exit.
namespace Mirelo {
namespace ModuleLifetime {

// Counts one entry; keeps the shared-library handle of the first. Always succeeds.
bool enter(void* sharedLibraryHandle);
// Counts one exit; false when there was no matching entry (the count stays at 0).
bool exit();
// Number of entries not yet matched by an exit.
int entryCount();
// Handle given to the first entry still in force, else nullptr.
void* libraryHandle();

} // namespace ModuleLifetime
} // namespace Mirelo
