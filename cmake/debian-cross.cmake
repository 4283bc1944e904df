# What a cross build with Debian's cross compilers needs, for the architecture whose
# GNU triplet the including toolchain file sets in ZORVAN_TRIPLET: the compilers, the
# target's libraries from its multiarch directories (dpkg --add-architecture), and
# qemu-user to run what was built, so that ctest runs the tests for the target.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${ZORVAN_TRIPLET}-g++)
# No root path: the target's libraries are found in its multiarch directories
# (/usr/lib/<triplet>), and the headers of the header-only libraries (CLI11,
# nlohmann-json) serve every architecture.
set(CMAKE_LIBRARY_ARCHITECTURE ${ZORVAN_TRIPLET})
# GCC notes on ARM that the way some arguments are passed changed in GCC 7.1: it
# matters only to code built by an older compiler, of which nothing is linked here.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZORVAN_QEMU};-L;/usr/${ZORVAN_TRIPLET})
# The package is made for the target, whatever the machine that builds it.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${ZORVAN_DEBIAN_ARCH})
