# What a cross build with Debian's cross compilers needs, for the architecture whose
# GNU triplet the including toolchain file sets in ZORVAN_TRIPLET: the compilers, the
# target's libraries from its multiarch directories (dpkg --add-architecture), and
# qemu-user to run what was built, so that ctest runs the tests for the target.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${ZORVAN_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${ZORVAN_TRIPLET})
# The headers of the host's header-only libraries (CLI11, nlohmann-json) serve every
# architecture; the libraries come from the target's directories only.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZORVAN_QEMU};-L;/usr/${ZORVAN_TRIPLET})
