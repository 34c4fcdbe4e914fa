#pragma once

#include <mono/metadata/loader.h>

#include <deque>
#include <string>

namespace InternalCalls
{
// Registers a binding file's internal calls through the runtime's ordinary registration and keeps
// their names in registration order, for the tests that hold the file to its table. The runtime
// may keep a name's pointer: it is the kept copy's, which never moves.
class RecordedCalls
{
public:
    void Add(const char* name, const void* function)
    {
        m_Names.emplace_back(name);
        mono_add_internal_call(m_Names.back().c_str(), function);
    }
    const std::deque<std::string>& Names() const { return m_Names; }

private:
    std::deque<std::string> m_Names;
};

// A native function as the registration takes it.
template <class Function>
const void* Fn(Function function)
{
    return reinterpret_cast<const void*>(function);
}
} // namespace InternalCalls
