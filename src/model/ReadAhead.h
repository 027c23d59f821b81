// Reading ahead in the passes over a whole host list.
#pragma once

#include <QtGlobal>

//! A pass over many hosts asks the memory for the data a few hosts ahead: the records and tables
//! of 100k hosts are far larger than the caches, and one host's data at a time would wait for
//! each miss in turn. The asks are hints only: a wrong address costs nothing.
namespace readAhead {

//! How many hosts ahead a pass asks; where it reads one thing to find the next (a record, then its
//! text), it asks twice as far ahead for the first.
constexpr qsizetype kHosts = 8;

inline void read(const void *p)
{
    __builtin_prefetch(p, 0, 3);
}

inline void write(const void *p)
{
    __builtin_prefetch(p, 1, 3);
}

} // namespace readAhead
