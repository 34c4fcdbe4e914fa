#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

// A deadlock or a wait that never ends would hang the test program: end it with a message
// instead, once the limit has passed while the watchdog is alive.
class Watchdog
{
public:
    explicit Watchdog(const char* what, std::chrono::seconds limit = std::chrono::seconds(20))
        : m_Thread([this, what, limit] {
              std::unique_lock<std::mutex> lock(m_Mutex);
              if (!m_Done.wait_for(lock, limit, [this] { return m_Finished; }))
              {
                  fprintf(stderr, "Deadlock: %s did not finish\n", what);
                  std::_Exit(1);
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Finished = true;
        }
        m_Done.notify_one();
        m_Thread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex m_Mutex;
    std::condition_variable m_Done;
    bool m_Finished = false;
    std::thread m_Thread;
};
