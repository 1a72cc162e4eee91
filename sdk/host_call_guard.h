#pragma once
// No exception may cross into the host (it would terminate it): interface calls that can meet
// one (a failed allocation, an SDK table indexed out of range) end in a function-try-block whose
// handler answers with exceptionResult().
#include "pluginterfaces/base/funknown.h"

#include <new>

namespace Mirelo {

// Inside a catch handler: the result code for the exception being handled.
inline Steinberg::tresult exceptionResult() noexcept {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return Steinberg::kOutOfMemory;
    } catch (...) {
        return Steinberg::kInternalError;
    }
}

} // namespace Mirelo
