// Preloaded into a test process: every other attempt of the scripting runtime to take a mutex
// without waiting fails, as if another thread held it. The runtime then takes the path it takes
// under contention (switching the thread's state before it waits), which otherwise only start-up
// races or heavy load reach.
#include <dlfcn.h>
#include <pthread.h>

#include <cerrno>
#include <cstring>

namespace
{
using TryLockFunction = int (*)(pthread_mutex_t*);

TryLockFunction RealTryLock()
{
    static TryLockFunction function = reinterpret_cast<TryLockFunction>(dlsym(RTLD_NEXT, "pthread_mutex_trylock"));
    return function;
}

bool CalledFromRuntime(const void* returnAddress)
{
    Dl_info info;
    return dladdr(returnAddress, &info) != 0 && info.dli_fname != nullptr &&
           std::strstr(info.dli_fname, "libmonosgen") != nullptr;
}

// Before the runtime knows the calling thread it has no thread states to switch, and no other
// thread that could hold its locks.
bool CallingThreadIsKnownToRuntime()
{
    using CurrentInfoFunction = void* (*)();
    static CurrentInfoFunction function =
        reinterpret_cast<CurrentInfoFunction>(dlsym(RTLD_DEFAULT, "mono_thread_info_current_unchecked"));
    return function != nullptr && function() != nullptr;
}

// Failing only every other attempt lets a caller that retries without waiting get through.
thread_local bool t_FailNext = true;
}

extern "C" int pthread_mutex_trylock(pthread_mutex_t* mutex)
{
    if (CalledFromRuntime(__builtin_return_address(0)) && CallingThreadIsKnownToRuntime())
    {
        bool fail = t_FailNext;
        t_FailNext = !t_FailNext;
        if (fail)
            return EBUSY;
    }
    return RealTryLock()(mutex);
}
