# Debian armhf (32-bit ARM, hard float: the Raspberry Pi's 32-bit system).
set(CMAKE_SYSTEM_PROCESSOR arm)
set(ZORVAN_DEBIAN_ARCH armhf)
set(ZORVAN_TRIPLET arm-linux-gnueabihf)
set(ZORVAN_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
