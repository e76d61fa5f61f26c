// Any byte string is a project file the reader must take without harm. The
// same bytes read in small pieces give the same model: lines, and CR LF pairs,
// that straddle two reads are put together again.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::Harness harness;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CWizard whole = harness.Read(bytes);
    // Each read costs the reader a fresh 64 KiB window, so large inputs go in a few pieces.
    std::size_t chunk = size == 0 ? 1 : std::max<std::size_t>(1 + data[0] % 61, size / 16);
    CWizard pieces = harness.Read(bytes, chunk);
    fuzz::Check(fuzz::SameModel(whole, pieces), "reading in pieces changes the model");
    return 0;
}
