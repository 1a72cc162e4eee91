// The processing frame, instantiated for both sample types.
#include "dsp/frame/dsp_frame.h"

#include "dsp/frame/frame_chain_impl.h"
#include "dsp/frame/frame_lifecycle_impl.h"
#include "dsp/frame/frame_routing_impl.h"

namespace Mirelo {

template class CDSP<float>;
template class CDSP<double>;

} // namespace Mirelo
