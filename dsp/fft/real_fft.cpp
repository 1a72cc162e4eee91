/*
 * Plans and runs the real FFTs of both back ends: setup() builds the core's tables for one size,
 * and the packed variant also sizes a scratch array that transform() passes to the core.
 */
#include "dsp/fft/real_fft.h"

namespace Mirelo {

bool RealFft<double, kConvTypeOtfft>::setup(std::size_t n) {
    // A repeated nonzero size keeps the current plan; n == 0 falls through and clears it.
    if (n == core_.size() && n != 0) return true;
    core_.clear();
    if (!detail::isFftSize(n)) return false;
    core_.plan(n);
    return true;
}

void RealFft<double, kConvTypeOtfft>::forward(const double* frame, double* spectrum) noexcept {
    core_.forwardFull(frame, spectrum);
}

void RealFft<double, kConvTypeOtfft>::inverse(double* spectrum, double* frame) noexcept {
    core_.inverseFull(spectrum, frame);
}

template <typename T>
bool RealFft<T, kConvTypePacked>::setup(std::int32_t n) {
    // Size 0 parks the plan with its arrays; a real size rebuilds them.
    size_ = 0;
    if (n == 0) return true;
    core_.clear();
    work_.release();
    // Checking n < 0 first stops a negative size from wrapping in the size_t cast.
    if (n < 0 || !detail::isFftSize(std::size_t(n))) return false;
    core_.plan(std::size_t(n));
    work_.resize(std::size_t(n));
    // Set last, so any failed setup leaves size_ at 0 and makes transform() a no-op.
    size_ = n;
    return true;
}

template <typename T>
void RealFft<T, kConvTypePacked>::transform(int inverse, T* a) noexcept {
    if (size_ == 0) return;
    if (inverse == 0)
        core_.forwardPacked(a, work_.data());
    else
        core_.inversePacked(a, work_.data());
}

template class RealFft<float, kConvTypePacked>;
template class RealFft<double, kConvTypePacked>;

} // namespace Mirelo
