// What the first screens would otherwise load on the GUI thread one after the other, loaded on a
// worker thread while the root window is still being made.
#pragma once

namespace StartWarmUp {

//! Starts, once per process, the loading of the platform's font list, the picture plugins and
//! the SQLite driver; returns at once. Nothing waits for it: whatever it has not loaded yet is
//! loaded where it is first used, as without it.
void begin();

} // namespace StartWarmUp
