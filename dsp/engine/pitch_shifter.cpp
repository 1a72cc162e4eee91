// The polyphonic engines are compiled once here; every other user links these instances.
#include "dsp/engine/pitch_shifter.h"

namespace Mirelo {
template class CPitchShifter<float, kDetectPitchPolyphonic>;
template class CPitchShifter<double, kDetectPitchPolyphonic>;
} // namespace Mirelo
