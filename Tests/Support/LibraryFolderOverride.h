#pragma once

// The host's Library folder, which holds the download cache, pointed at a folder of the test's
// own from Redirect (in a fixture's SetUp) to Restore (in its TearDown). The web cache manager
// reads the folder when it is made, so both drop the manager and its next use makes it anew.
#include "Runtime/Core/HostServices.h"
#include "Runtime/Loading/WebCache.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

class LibraryFolderOverride
{
public:
    void Redirect(const std::string& folder)
    {
        Folder() = folder;
        m_Saved = GetHostServices();
        HostServices services = m_Saved;
        services.getLibraryFolder = [] { return Folder(); };
        SetHostServices(services);
        DestroyWebCacheManager();
    }

    void Restore()
    {
        DestroyWebCacheManager();
        SetHostServices(m_Saved);
    }

    // The folder the host gives while redirected; a test empties it to stand for a host without
    // a Library folder, or names another.
    static std::string& Folder()
    {
        static std::string folder;
        return folder;
    }

    // The cache measures itself on a thread when it is opened: waits up to ten seconds for that to
    // end, before a test puts files where it measures.
    static void WaitUntilReady(const WebCache& cache)
    {
        for (int i = 0; i < 4000 && !cache.IsReady(); ++i)
            usleep(2500);
        ASSERT_TRUE(cache.IsReady());
    }

private:
    HostServices m_Saved;
};
