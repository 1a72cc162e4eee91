// The portable kernels on their own, so that tests can run them on a machine with vector units;
// the plug-in never references them and so does not link them.
#include "dsp/fft/fft_core_impl.h"

namespace Mirelo::detail {

template class RealFftCore<float, true>;
template class RealFftCore<double, true>;

} // namespace Mirelo::detail
