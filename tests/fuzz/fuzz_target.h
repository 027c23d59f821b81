// What every libFuzzer target does with the problem its check finds.
#pragma once

#include <QString>
#include <cstdio>
#include <cstdlib>

namespace fuzztarget {

//! A problem is a finding: say what it is and stop, so libFuzzer keeps the input.
inline int check(const QString &problem)
{
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", problem.toUtf8().constData());
        std::abort();
    }
    return 0;
}

} // namespace fuzztarget
