// Keeps the GL driver in memory to the end of a test that draws on an X server; the client
// harness calls it once its window is shown.
//
// Mesa's driver makes a one-time allocation when it first opens a screen and holds it in its own
// globals for the life of the process. When the X connection closes at exit, the driver is unloaded
// with those globals, and LeakSanitizer, which looks for leaks after that, finds the allocation
// referenced by nothing: a leak report whose stack ends in an unmapped module, so no suppression
// can name it. With the driver kept, its globals still reach the allocation and every real leak is
// still reported.
#pragma once

#include <dlfcn.h>
#include <link.h>
#include <string>
#include <vector>

namespace support {

inline void keepGlDriverLoaded()
{
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *out) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            if (name.find("/dri/") != std::string::npos && name.ends_with("_dri.so"))
                static_cast<std::vector<std::string> *>(out)->push_back(name);
            return 0;
        },
        &drivers);
    // Taken only if already loaded, and never given back.
    for (const std::string &d : drivers)
        dlopen(d.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace support
