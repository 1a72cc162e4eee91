#include "dsp/harmony/harmonizer.h"

namespace Mirelo {

template class CHarmonizer<float>;
template class CHarmonizer<double>;

} // namespace Mirelo
