/*
 * Compiles the vector-kernel RealFftCore for float and double, matching the header's extern
 * template declarations.
 */
#include "dsp/fft/fft_core_impl.h"

namespace Mirelo::detail {

template class RealFftCore<float>;
template class RealFftCore<double>;

} // namespace Mirelo::detail
