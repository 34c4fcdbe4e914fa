// The leak checker of the sanitizer builds asks each program for this list by name at start-up:
// libraries that keep allocations for the life of the process on purpose (the managed runtime's
// start-up, the desktop-bus client the window system brings in, the GL driver). The file is
// compiled into each program itself rather than into a library, whose objects are linked only
// when referenced.
#if defined(VORTA_SANITIZE)
#include <dlfcn.h>
#include <link.h>

#include <cstring>

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libmonosgen-2.0.so\n"
           "leak:libmono-2.0.so\n"
           "leak:libdbus-1.so\n"
           "leak:_dri.so\n";
}

// The GL driver keeps blocks that only its own data points to. When a window's display closes,
// the window system unloads the driver, and those blocks then look leaked, from a library whose
// name is gone, so no line above can name them. In these builds a driver, once loaded, stays
// for the life of the process; every other library is closed as asked.
extern "C" int dlclose(void* handle) noexcept
{
    using Close = int (*)(void*);
    static const Close s_Close = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "dlclose"));
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr &&
        map->l_name != nullptr && strstr(map->l_name, "/dri/") != nullptr)
        return 0;
    return s_Close != nullptr ? s_Close(handle) : -1;
}
#endif
