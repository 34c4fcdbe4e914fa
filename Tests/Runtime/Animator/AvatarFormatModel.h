#pragma once

#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

// The bytes avatar_format_model.py, the independent writer of stored constant blocks, writes for
// one kind of fixture; empty (and a failure) when it does not run.
inline std::vector<uint8_t> AvatarFormatModelBytes(const std::string& kind)
{
    const char* source = std::getenv("VORTA_SOURCE_DIR");
    EXPECT_NE(source, nullptr);
    if (source == nullptr)
        return {};
    TemporaryFolder folder;
    const std::string command = std::string("/usr/bin/python3 ") + source +
                                "/Tests/Runtime/Animator/avatar_format_model.py " + kind + " " + (folder / "out.bin");
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(folder / "out.bin", std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The avatar class with, in this test program, a handler of its users' message on HandlerComponent.
void EnrolAvatarTestClasses();
