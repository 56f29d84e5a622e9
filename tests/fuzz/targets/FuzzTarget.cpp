// One libFuzzer target; CMake builds it once per property, naming the property
// in MINZARO_FUZZ_PROPERTY.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "FuzzInput.h"
#include "Properties.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        minzaro::fuzz::MINZARO_FUZZ_PROPERTY({reinterpret_cast<const char*>(data), size});
    } catch (const minzaro::fuzz::PropertyBroken& broken) {
        std::fprintf(stderr, "property broken: %s\n", broken.what());
        std::abort();
    }
    return 0;
}
