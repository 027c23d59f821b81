// libFuzzer target: the unescaping of the servers' texts.
#include "fuzz_target.h"
#include "unescape_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzztarget::check(unescapefuzz::runOne(data, size));
}
