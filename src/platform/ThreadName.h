#pragma once

#include <algorithm>
#include <pthread.h>
#include <string>

namespace quavelin {

// Names the calling thread, so that top, perf and a debugger show what runs. Linux keeps the
// first 15 bytes of a name.
inline void nameThisThread(std::string name)
{
    name.resize(std::min<size_t>(name.size(), 15));
    pthread_setname_np(pthread_self(), name.c_str());
}

} // namespace quavelin
