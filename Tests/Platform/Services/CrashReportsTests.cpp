/*
 * Writes crash reports into temporary folders, then lists, reads and removes them through
 * CrashReports. A report is a text file with a mark line, header lines, a blank line and the body;
 * Read turns the stored timestamp into a date line before the body. The other tests hand it
 * malformed files and names that lead out of the folder, and check that a refusal is logged,
 * returns false and leaves the caller's text as it was.
 */
#include "Platform/Services/CrashReports.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

TEST(CrashReportsTest, ReportsAreListedReadWithTheirTimeAndRemoved)
{
    TemporaryFolder folder;
    CrashReports reports(folder / "CrashReports");
    EXPECT_TRUE(reports.List().empty()) << "a missing folder lists nothing";
    ASSERT_TRUE(reports.Write("crash-1.log", 1700000000, "Thread 0 crashed\n"));
    ASSERT_TRUE(reports.Write("crash-2.log", 0, "no time\n"));
    std::vector<std::string> names = reports.List();
    // Sorted here so that the test does not depend on the order in which the folder is listed.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"crash-1.log", "crash-2.log"}));

    int64_t time = -1;
    std::string text;
    ASSERT_TRUE(reports.Read("crash-1.log", time, text));
    EXPECT_EQ(time, 1700000000);
    EXPECT_EQ(text, "Date/Time:       2023-11-14 22:13:20 +0000\n\nThread 0 crashed\n");
    // The same two variables are read into again, which shows that the old time and text are
    // replaced. A timestamp of 0 counts as no time, so the text gets no date line.
    ASSERT_TRUE(reports.Read("crash-2.log", time, text));
    EXPECT_EQ(time, 0);
    EXPECT_EQ(text, "no time\n");

    EXPECT_TRUE(reports.Remove("crash-1.log"));
    EXPECT_FALSE(reports.Remove("crash-1.log")) << "a name that is not there";
    EXPECT_EQ(reports.List(), (std::vector<std::string>{"crash-2.log"}));
}

TEST(CrashReportsTest, AFileThatIsNotAReportPrintsTheLineAndLeavesTheOutputs)
{
    TemporaryFolder folder;
    CrashReports reports(folder.Path());
    // One defect per entry: no mark line, a timestamp that is not a number, a header without a
    // colon, and headers that no blank line ends.
    const char* bad[] = {"plain text\n", "Vorta crash report 1\nTimestamp: soon\n\nx", "Vorta crash report 1\nno colon\n\nx",
                         "Vorta crash report 1\nTimestamp: 5\n"};
    int index = 0;
    for (const char* contents : bad)
    {
        const std::string name = "bad" + std::to_string(index++);
        // The temporary stream closes at the end of this statement, so the contents are on disk
        // before Read opens the file.
        std::ofstream(folder / name) << contents;
        // A new capture for each file keeps the line printed for one from passing for the next.
        LogCapture log;
        int64_t time = 42;
        std::string text = "kept";
        EXPECT_FALSE(reports.Read(name, time, text)) << contents;
        EXPECT_TRUE(log.Contains("CrashReporter: failed to init crash report\n")) << contents;
        EXPECT_EQ(time, 42);
        EXPECT_EQ(text, "kept");
    }
    int64_t time = 0;
    std::string text;
    LogCapture log;
    EXPECT_FALSE(reports.Read("missing", time, text));
    EXPECT_TRUE(log.Contains("CrashReporter: failed to init crash report\n"));
}

TEST(CrashReportsTest, NamesWithAPathSeparatorOrDotsAreRefusedAndReachNothingOutside)
{
    TemporaryFolder folder;
    const std::string inside = folder / "CrashReports";
    CrashReports reports(inside);
    ASSERT_TRUE(reports.Write("real.log", 1, "x"));
    CrashReports outside(folder.Path());
    // The victim is a well-formed report one level up, so "../victim" would be read or removed if
    // the name were simply joined to the folder. A refusal therefore cannot come from the file
    // being absent.
    ASSERT_TRUE(outside.Write("victim", 1, "outside"));
    for (const char* name : {"../victim", "..", ".", "", "sub/real.log", "/etc/passwd", "..\\victim"})
    {
        LogCapture log;
        int64_t time = 7;
        std::string text = "kept";
        EXPECT_FALSE(reports.Read(name, time, text)) << name;
        EXPECT_EQ(text, "kept");
        EXPECT_FALSE(reports.Remove(name)) << name;
        EXPECT_FALSE(reports.Write(name, 1, "x")) << name;
        EXPECT_FALSE(log.Messages().empty()) << "a refused name is logged: " << name;
    }
    EXPECT_TRUE(std::filesystem::exists(folder / "victim"));
    EXPECT_TRUE(std::filesystem::exists(inside + "/real.log"));
    // The rule is about the whole names "." and ".." and about separators; two dots within a
    // longer name lead nowhere.
    EXPECT_TRUE(CrashReports::IsAcceptableName("crash..1.log")) << "dots inside a name are fine";
}
