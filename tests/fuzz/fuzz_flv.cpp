// libFuzzer target: the FLV readers and the video and sound tag decoders.
#include "flv_fuzz.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzztarget::check(flvfuzz::runOne(data, size));
}
