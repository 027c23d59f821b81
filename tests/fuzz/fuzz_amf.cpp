// libFuzzer target: the AMF0 and AMF3 decoders and the remoting reply envelope.
#include "amf_fuzz.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzztarget::check(amffuzz::runOne(data, size));
}
