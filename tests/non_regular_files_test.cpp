// The game's files are regular files. A FIFO, a device or a folder in the
// place of one counts as missing: it must neither block the game in its open
// nor feed it bytes that never end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

#include "screen/driver.h"
#include "screen/stroke_font.h"
#include "screen/text_file.h"
#include "tests/game_run.h"
#include "tests/temp_dir.h"

namespace kavrin {
namespace {

enum class Kind { fifo, folder, zero_device, null_device };

struct NonRegular {
    Kind kind;
    const char* name;
};
const NonRegular non_regular_files[] = {
    {Kind::fifo, "a FIFO"},
    {Kind::folder, "a folder"},
    {Kind::zero_device, "/dev/zero"},
    {Kind::null_device, "/dev/null"},
};

void make_non_regular(const std::filesystem::path& at, Kind kind) {
    switch (kind) {
    case Kind::fifo: ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); break;
    case Kind::folder: std::filesystem::create_directory(at); break;
    case Kind::zero_device: std::filesystem::create_symlink("/dev/zero", at); break;
    case Kind::null_device: std::filesystem::create_symlink("/dev/null", at); break;
    }
}

// Runs `work` and fails when it has not finished within a few seconds. A
// FIFO whose open blocks is then given a writer and at once closed, so that
// the open returns and the file ends; work that runs on all the same (an
// endless file) ends the test program, which would otherwise never end.
template <class Work>
void finishes(const std::filesystem::path& file, Work work, const std::string& what) {
    std::packaged_task<void()> task(work);
    std::future<void> done = task.get_future();
    std::thread runner(std::move(task));
    const bool in_time = done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    EXPECT_TRUE(in_time) << what << ": still running";
    for (int tries = 0; done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready; ++tries) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
        if (tries == 500) {
            std::fprintf(stderr, "%s: does not end; giving up\n", what.c_str());
            std::_Exit(1);
        }
    }
    runner.join();
    done.get();
}

TEST(NonRegularFiles, CountAsMissing) {
    for (const NonRegular& sp : non_regular_files) {
        TempDir dir;
        const std::filesystem::path file = dir.path() / "file";
        make_non_regular(file, sp.kind);
        finishes(
            file, [&] { EXPECT_FALSE(TextFile::open(file)) << sp.name; }, sp.name);
        finishes(
            file, [&] { EXPECT_EQ(load_driver(file), -3) << sp.name; }, sp.name);
        finishes(
            file, [&] { EXPECT_FALSE(StrokeFont::load(file)) << sp.name; }, sp.name);
    }
}

TEST(NonRegularFiles, AGameWithThemInItsFolder) {
    // Each of the game's files in turn, in a copy of the game folder: the
    // game plays on as if the file were not there.
    for (const char* name : {"kavint.txt", "VTIPY.TXT", "EGAVGA.BGI", "TRIP.CHR"}) {
        for (const NonRegular& sp : non_regular_files) {
            TempDir dir;
            for (const auto& entry : std::filesystem::directory_iterator(KAVRIN_GAME_DIR))
                if (entry.is_regular_file() && entry.path().filename() != name)
                    std::filesystem::copy_file(entry.path(), dir.path() / entry.path().filename());
            const std::filesystem::path file = dir.path() / name;
            make_non_regular(file, sp.kind);
            const std::string what = std::string(name) + " as " + sp.name;
            std::unique_ptr<GameRun> g;
            // Day 1 hires 328 miners (paid at a wrapped 64 $), so that a joke is told.
            const std::vector<std::int64_t> clock = {GameRun::quiet_second()};
            finishes(
                file, [&] { g = std::make_unique<GameRun>(intro + "10\n10\n1\n328\nkk", clock, dir.path()); }, what);
            if (std::string_view(name) == "EGAVGA.BGI") {
                EXPECT_EQ(g->status, 1) << what;
                EXPECT_TRUE(g->out().starts_with("Graphics error: Device driver file not found (EGAVGA.BGI)")) << what;
                continue;
            }
            EXPECT_EQ(g->status, 0) << what;
            EXPECT_EQ(g->fe.unread_input(), 0u) << what;
            EXPECT_NE(g->out().find("Nováčci ti jsou vděční"), std::string::npos) << what;
            EXPECT_EQ(g->out().find('\0'), std::string::npos) << what;
        }
    }
}

}  // namespace
}  // namespace kavrin
