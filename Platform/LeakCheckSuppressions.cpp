// The leak checker of the sanitizer builds asks each program for this list by name at start-up:
// libraries that keep allocations for the life of the process on purpose (the managed runtime's
// start-up, the desktop-bus client the window system brings in). The file is compiled into each
// program itself rather than into a library, whose objects are linked only when referenced.
#if defined(VORTA_SANITIZE)
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libmonosgen-2.0.so\n"
           "leak:libmono-2.0.so\n"
           "leak:libdbus-1.so\n";
}
#endif
