# Debian arm64 (64-bit ARM: the Raspberry Pi's 64-bit system).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(ZORVAN_DEBIAN_ARCH arm64)
set(ZORVAN_TRIPLET aarch64-linux-gnu)
set(ZORVAN_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
