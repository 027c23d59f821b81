// libFuzzer target: the RTMP handshake of either end from the peer's first byte, and the chunks after it.
#include "fuzz_target.h"
#include "rtmp_handshake_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzztarget::check(handshakefuzz::runOne(data, size));
}
