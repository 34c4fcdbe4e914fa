#pragma once

#include <cstdlib>
#include <string>

// Sets an environment variable for the guard's lifetime and then puts back what the process
// had (its value, or its absence), so a test's setting never reaches the tests after it.
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable(const char* name, const std::string& value) : m_Name(name)
    {
        if (const char* old = getenv(name))
        {
            m_HadOld = true;
            m_Old = old;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironmentVariable()
    {
        if (m_HadOld)
            setenv(m_Name.c_str(), m_Old.c_str(), 1);
        else
            unsetenv(m_Name.c_str());
    }
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    std::string m_Name;
    std::string m_Old;
    bool m_HadOld = false;
};
