// Files: reads take regular files only and never wait on a pipe; a replacement is whole, made
// through a temporary file of its own (two writers never share one), and never goes through a
// link or into a device.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "TestUtil.h"
#include "engine/core/Files.h"

namespace fs = std::filesystem;
using engine::Files;

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FilesTest, OnlyRegularFilesAreReadUpToTheirLimit) {
    testutil::TempDir dir;
    std::ofstream(dir.Path() / "ten") << "0123456789";
    ASSERT_EQ(::mkfifo((dir.Path() / "fifo").c_str(), 0600), 0);
    fs::create_symlink(dir.Path() / "ten", dir.Path() / "link");
    using Status = Files::ReadResult::Status;
    const struct {
        fs::path path;
        uintmax_t limit;
        Status status;
        const char* error;
    } cases[] = {
        {dir.Path() / "ten", 10, Status::Ok, ""},
        {dir.Path() / "link", 10, Status::Ok, ""},  // a link to a file is read
        {dir.Path() / "ten", 9, Status::TooLarge, "is larger than 9 bytes"},
        {dir.Path() / "none", 10, Status::Missing, "No such file"},
        {dir.Path() / "ten" / "below", 10, Status::Missing, ""},
        {dir.Path(), 10, Status::NotAFile, "is a folder"},
        {dir.Path() / "fifo", 10, Status::NotAFile, "is not a regular file"},  // no writer: no wait
        {"/dev/zero", 10, Status::NotAFile, "is not a regular file"},
    };
    for (const auto& c : cases) {
        const Files::ReadResult r = Files::ReadRegularFile(c.path, c.limit);
        EXPECT_EQ(r.status, c.status) << c.path;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.path << ": " << r.error;
        if (r.Ok()) {
            EXPECT_EQ(r.data, "0123456789");
        }
    }
}

TEST(FilesTest, TwoWritersReplacingOneFileNeverMixOrLoseIt) {
    testutil::TempDir dir;
    const fs::path file = dir.Path() / "record";
    const std::string a(3000, 'a'), b(5000, 'b');
    ASSERT_TRUE([&] {
        std::string error;
        return Files::ReplaceFile(file, a, error);
    }());
    std::atomic<bool> done{false};
    std::atomic<int> failed{0}, odd{0};
    auto writer = [&](const std::string& text) {
        std::string error;
        for (int i = 0; i < 300; ++i)
            if (!Files::ReplaceFile(file, text, error)) ++failed;
    };
    std::thread reader([&] {
        while (!done) {
            const std::string now = ReadAll(file);
            if (now != a && now != b) ++odd;
        }
    });
    std::thread first(writer, a), second(writer, b);
    first.join();
    second.join();
    done = true;
    reader.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(odd, 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1)
        << "no leftovers";
}

TEST(FilesTest, AReplacementGoesAroundLinksAndNeverIntoADevice) {
    testutil::TempDir dir;
    const fs::path victim = dir.Path() / "victim", file = dir.Path() / "file";
    std::ofstream(victim) << "keep";
    fs::create_symlink(victim, file);
    // Links planted where an older build put its temporary file are not followed either.
    fs::create_symlink(victim, dir.Path() / "file.tmp");
    std::string error;
    ASSERT_TRUE(Files::ReplaceFile(file, "new", error)) << error;
    EXPECT_EQ(ReadAll(victim), "keep");
    EXPECT_FALSE(fs::is_symlink(file));
    EXPECT_EQ(ReadAll(file), "new");

    EXPECT_FALSE(Files::ReplaceFile("/dev/null", "x", error));
    EXPECT_NE(error.find("is not a regular file"), std::string::npos) << error;
    EXPECT_FALSE(Files::ReplaceFile(dir.Path(), "x", error));
    EXPECT_NE(error.find("is a folder"), std::string::npos) << error;

    // Leftovers of cut-off replacements go; other files stay.
    for (const char* name : {"file.tmp-abc123", "file.tmpx", "other.tmp-abc123"})
        std::ofstream(dir.Path() / name) << "x";
    Files::RemoveTemporaries(file);
    for (const char* name : {"file.tmp-abc123", "file.tmp"})
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir.Path() / name))) << name;
    for (const char* name : {"file.tmpx", "other.tmp-abc123", "victim"})
        EXPECT_TRUE(fs::exists(dir.Path() / name)) << name;

    // A device named on the command line is written in place, and a full one is a failure.
    EXPECT_FALSE(Files::WriteFile("/dev/full", "picture", error));
    EXPECT_NE(error.find("No space left"), std::string::npos) << error;
    EXPECT_TRUE(Files::WriteFile("/dev/null", "picture", error)) << error;
    fs::create_symlink(victim, dir.Path() / "picture.png");
    EXPECT_FALSE(Files::WriteFile(dir.Path() / "picture.png", "picture", error));
    EXPECT_EQ(ReadAll(victim), "keep");
}

}  // namespace
