#pragma once

#include <cstddef>
#include <cstdint>

// Each fuzz target defines this, as libFuzzer calls it: one input, any bytes. A fault is
// a crash, a sanitizer report or a failed check; the return value is always 0.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
