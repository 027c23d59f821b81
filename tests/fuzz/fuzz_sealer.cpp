// libFuzzer target: Sealer::open on a stored value.
#include "fuzz_target.h"
#include "sealer_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzztarget::check(sealerfuzz::runOne(data, size));
}
