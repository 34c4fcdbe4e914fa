/*
 * Checks a table of paired start-up and shutdown callbacks: the order they run in, null halves, an
 * empty table, registration during a pass and a full table. The numbered callbacks append their
 * names to one shared list, and the fixture clears that list before a pass and returns it
 * afterwards, so a test compares whole sequences. The list and the active table pointer are
 * file-level state that SetUp resets, which keeps tests from seeing each other's calls.
 */
#include "Runtime/Core/StartupShutdownCallbacks.h"

#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// The callbacks take no arguments, so they can report only through file-level state.
std::vector<std::string> s_Calls;
// Lets a callback reach the table that is running it. It points into the fixture and is null again
// after TearDown.
StartupShutdownCallbackTable* s_ActiveTable = nullptr;

// Each N makes a distinct function, so the recorded text tells which registration ran.
template <int N>
void Startup()
{
    s_Calls.push_back("start " + std::to_string(N));
}

template <int N>
void Shutdown()
{
    s_Calls.push_back("stop " + std::to_string(N));
}

// Order -5 would sort the new pair ahead of the order 0 entries, which makes its real position in
// the pass visible.
void StartupThatRegistersAnother()
{
    s_Calls.push_back("start registrar");
    s_ActiveTable->Register(Startup<99>, Shutdown<99>, -5);
}

class StartupShutdownCallbacksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Calls.clear();
        s_ActiveTable = &m_Table;
    }
    void TearDown() override { s_ActiveTable = nullptr; }

    // Clearing first means the result holds this pass alone, even when start-up and shutdown run
    // in one test.
    std::vector<std::string> RunStartup()
    {
        s_Calls.clear();
        m_Table.RunStartup();
        return s_Calls;
    }
    std::vector<std::string> RunShutdown()
    {
        s_Calls.clear();
        m_Table.RunShutdown();
        return s_Calls;
    }

    StartupShutdownCallbackTable m_Table;
};
}

TEST_F(StartupShutdownCallbacksTest, OrderMinusOneStartsBeforeOrderZeroAndShutsDownAfter)
{
    m_Table.Register(Startup<1>, Shutdown<1>, 0);
    m_Table.Register(Startup<2>, Shutdown<2>, 0);
    m_Table.Register(Startup<3>, Shutdown<3>, -1);

    EXPECT_EQ(RunStartup(), (std::vector<std::string>{"start 3", "start 1", "start 2"}));
    EXPECT_EQ(RunShutdown(), (std::vector<std::string>{"stop 2", "stop 1", "stop 3"}));
}

TEST_F(StartupShutdownCallbacksTest, EqualOrdersKeepRegistrationOrderAcrossTheSort)
{
    // Enough entries of mixed orders that an unstable sort would reorder some equal ones.
    const int orders[] = {2, 0, -3, 2, 0, 7, -3, 0, 2, 7};
    m_Table.Register(Startup<0>, Shutdown<0>, orders[0]);
    m_Table.Register(Startup<1>, Shutdown<1>, orders[1]);
    m_Table.Register(Startup<2>, Shutdown<2>, orders[2]);
    m_Table.Register(Startup<3>, Shutdown<3>, orders[3]);
    m_Table.Register(Startup<4>, Shutdown<4>, orders[4]);
    m_Table.Register(Startup<5>, Shutdown<5>, orders[5]);
    m_Table.Register(Startup<6>, Shutdown<6>, orders[6]);
    m_Table.Register(Startup<7>, Shutdown<7>, orders[7]);
    m_Table.Register(Startup<8>, Shutdown<8>, orders[8]);
    m_Table.Register(Startup<9>, Shutdown<9>, orders[9]);

    // Registration indices grouped by order: -3 gives 2, 6; 0 gives 1, 4, 7; 2 gives 0, 3, 8; 7
    // gives 5, 9. Shutdown is the exact reverse.
    const std::vector<int> expected = {2, 6, 1, 4, 7, 0, 3, 8, 5, 9};
    std::vector<std::string> startups;
    std::vector<std::string> shutdowns;
    for (int index : expected)
        startups.push_back("start " + std::to_string(index));
    for (auto it = expected.rbegin(); it != expected.rend(); ++it)
        shutdowns.push_back("stop " + std::to_string(*it));

    EXPECT_EQ(RunStartup(), startups);
    EXPECT_EQ(RunShutdown(), shutdowns);
}

// Each half of a pair is optional by itself: pair 2 has no start-up yet still stops, and pair 3
// starts but has nothing to stop.
TEST_F(StartupShutdownCallbacksTest, NullStartupIsSkippedWhileItsShutdownStillRuns)
{
    m_Table.Register(Startup<1>, Shutdown<1>, 0);
    m_Table.Register(nullptr, Shutdown<2>, 0);
    m_Table.Register(Startup<3>, nullptr, 0);

    EXPECT_EQ(RunStartup(), (std::vector<std::string>{"start 1", "start 3"}));
    EXPECT_EQ(RunShutdown(), (std::vector<std::string>{"stop 2", "stop 1"}));
}

TEST_F(StartupShutdownCallbacksTest, EmptyTableRunsNothing)
{
    EXPECT_TRUE(RunStartup().empty());
    EXPECT_TRUE(RunShutdown().empty());
}

TEST_F(StartupShutdownCallbacksTest, EntryAddedByAStartupCallbackRunsInTheSamePass)
{
    m_Table.Register(StartupThatRegistersAnother, Shutdown<1>, 0);
    m_Table.Register(Startup<2>, Shutdown<2>, 0);

    // The pair added mid-pass runs last despite its order of -5. It also stops first, so shutdown
    // follows the order in which the entries really started.
    EXPECT_EQ(RunStartup(),
              (std::vector<std::string>{"start registrar", "start 2", "start 99"}));
    EXPECT_EQ(RunShutdown(), (std::vector<std::string>{"stop 99", "stop 2", "stop 1"}));
}

TEST_F(StartupShutdownCallbacksTest, FortyFirstRegistrationIsRefusedAndLogged)
{
    LogCapture log;
    for (int i = 0; i < StartupShutdownCallbackTable::kCapacity; ++i)
        ASSERT_TRUE(m_Table.Register(Startup<1>, Shutdown<1>, i));

    // Order -100 is below the 0 to 39 already stored, so a wrongly accepted pair would show up at
    // the front.
    EXPECT_FALSE(m_Table.Register(Startup<2>, Shutdown<2>, -100));
    EXPECT_EQ(m_Table.GetCount(), 40);
    EXPECT_TRUE(log.Contains("start-up callback table is full (40 entries)")) << log.Text();

    // The refused pair never runs, although its order would have put it first.
    const std::vector<std::string> started = RunStartup();
    EXPECT_EQ(started.size(), 40u);
    EXPECT_EQ(std::count(started.begin(), started.end(), "start 2"), 0);
}
