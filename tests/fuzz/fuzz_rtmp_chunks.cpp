// libFuzzer target: the chunk layer of either end after a good handshake.
#include "rtmp_chunks_fuzz.h"

#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzztarget::check(chunksfuzz::runOne(data, size));
}
