// libFuzzer target: a remoting call reading any HTTP answer from a gateway on loopback.
#include "fuzz_target.h"
#include "gateway_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv); // kept for the whole run
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzztarget::check(gatewayfuzz::runOne(data, size));
}
