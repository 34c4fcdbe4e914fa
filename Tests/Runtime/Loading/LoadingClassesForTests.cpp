#include "Runtime/Loading/LoadingClassList.h"

namespace
{
// The object-system environment enrols the core classes when the tests start; this library's
// classes are supplied before that, as the engine's start-up does.
[[maybe_unused]] const bool s_Provided = (ProvideLoadingCoreClasses(), true);
} // namespace
