// libFuzzer target: the chunk layer of either end after a good handshake.
#include "fuzz_target.h"
#include "rtmp_chunks_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzztarget::check(chunksfuzz::runOne(data, size));
}
