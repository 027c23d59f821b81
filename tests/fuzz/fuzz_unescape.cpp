// libFuzzer target: the unescaping of the servers' texts.
#include "unescape_fuzz.h"

#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzztarget::check(unescapefuzz::runOne(data, size));
}
