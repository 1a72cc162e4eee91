# Cross build for arm64 with Debian's cross compiler (g++-aarch64-linux-gnu) and the arm64
# multiarch libraries (libsleef-dev:arm64, libgtest-dev:arm64, ...). Programs run under
# qemu-user-static, which finds the arm64 loader and C library under /usr/aarch64-linux-gnu.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# Only the arm64 packages' .pc files, never the host's.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# -L alone would pair the cross package's loader (libc6-arm64-cross) with the multiarch C library
# (libc6:arm64) from the loader's search path; the two are different builds of glibc whenever
# their versions differ, and a program then spins for ever in its first pthread_create. The
# library path keeps the loader and its own C library together.
find_program(MIRELO_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64)
if(MIRELO_QEMU_AARCH64)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${MIRELO_QEMU_AARCH64};-L;/usr/aarch64-linux-gnu;-E;LD_LIBRARY_PATH=/usr/aarch64-linux-gnu/lib")
endif()
