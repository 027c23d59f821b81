// libFuzzer target: the RTMP handshake of either end from the peer's first byte, and the chunks after it.
#include "rtmp_handshake_fuzz.h"

#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzztarget::check(handshakefuzz::runOne(data, size));
}
