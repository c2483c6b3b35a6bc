// The index beside a large folder of kept games: whatever state it is in,
// a start continues the game the listing of the folder would.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "run/kept_games.h"
#include "run/recording_file.h"

#include "tests/run/player.h"
#include "tests/temp_dir.h"

namespace kavrin {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t now = 1767225646;

std::string read_whole(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_whole(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// A player's folder of `count` unfinished games, one begun each hour, the
// newest an hour ago, beside its index.
struct Folder {
    TempDir home;
    fs::path games = home.path() / "games";
    fs::path index = home.path() / "games.index";

    explicit Folder(int count = 300) {
        fs::create_directory(games);
        for (int k = 1; k <= count; ++k) add(now - 3600 * k);
    }
    fs::path add(std::int64_t began, std::string_view frontend = "terminal") const {
        const fs::path p = games / (kept_games::name_for(began) + ".rec");
        write_whole(p, recording::header() + recording::began_line(began) + recording::frontend_line(frontend) +
                           recording::language_line("cs") + "key\n");
        return p;
    }
    fs::path newest(int k = 1) const { return games / (kept_games::name_for(now - 3600 * k) + ".rec"); }

    // Waits till the file system's clock has passed the folder's last
    // change, as it has for a player's start, which never comes in the
    // moment the folder changed.
    void settle() const {
        struct stat folder {};
        struct stat probe {};
        for (;;) {
            ASSERT_EQ(stat(games.c_str(), &folder), 0);
            write_whole(home.path() / "probe", "");
            ASSERT_EQ(stat((home.path() / "probe").c_str(), &probe), 0);
            if (probe.st_mtim.tv_sec > folder.st_ctim.tv_sec ||
                (probe.st_mtim.tv_sec == folder.st_ctim.tv_sec && probe.st_mtim.tv_nsec > folder.st_ctim.tv_nsec))
                return;
            const timespec step{0, 1000 * 1000};
            nanosleep(&step, nullptr);
        }
    }
    // A start on the folder as it is, its index written and trusted next.
    void indexed() const {
        settle();
        std::vector<std::string> notes;
        ASSERT_TRUE(kept_games::claim_newest_unfinished(games, now, notes).has_value());
        ASSERT_TRUE(fs::is_regular_file(index));
    }
};

struct Found {
    std::string game;  // the file's name, or "" for none
    std::size_t others = 0;
    std::vector<std::string> notes;
    bool from_index = false;
    bool operator==(const Found& o) const { return game == o.game && others == o.others && notes == o.notes; }
};

std::ostream& operator<<(std::ostream& out, const Found& f) {
    out << (f.game.empty() ? "nothing" : f.game) << ", " << f.others << " others, " << f.notes.size() << " notes"
        << (f.from_index ? ", by the index" : ", listed");
    for (const std::string& n : f.notes) out << "\n  " << n;
    return out;
}

Found found(const std::optional<kept_games::Claimed>& c, std::vector<std::string> notes) {
    return c ? Found{c->game.path.filename().string(), c->others, std::move(notes), c->from_index}
             : Found{"", 0, std::move(notes), false};
}

Found start(const Folder& f) {
    std::vector<std::string> notes;
    const std::optional<kept_games::Claimed> c = kept_games::claim_newest_unfinished(f.games, now, notes);
    return found(c, notes);
}

// What the listing finds: the same start with the index put aside, then put back.
Found listed(const Folder& f) {
    const fs::path aside = f.home.path() / "aside";
    const bool there = fs::exists(fs::symlink_status(f.index));
    if (there) fs::rename(f.index, aside);
    const Found r = start(f);
    EXPECT_FALSE(r.from_index);
    fs::remove(f.index);  // what the listing wrote
    if (there) fs::rename(aside, f.index);
    return r;
}

// The index's lines with `change` applied to each.
void rewrite_index(const Folder& f, const std::function<std::string(const std::string&)>& change) {
    std::istringstream in(read_whole(f.index));
    std::string out;
    for (std::string line; std::getline(in, line);) out += change(line) + "\n";
    write_whole(f.index, out);
}

TEST(KeptGamesIndex, AStartChoosesTheGameTheListingWouldInEveryStateOfTheIndex) {
    struct Case {
        const char* what;
        std::function<void(Folder&)> make;  // from a folder whose index is current
        bool from_index;                    // whether the start can trust it
        std::string expected;               // the game it continues ("" for the newest)
    };
    std::vector<int> held;  // files locked as by other runs
    const auto hold = [&](const fs::path& p) {
        const int fd = open(p.c_str(), O_RDONLY);
        ASSERT_EQ(flock(fd, LOCK_EX), 0);
        held.push_back(fd);
    };
    const Case cases[] = {
        {"missing", [](Folder& f) { fs::remove(f.index); }, false, ""},
        {"current", [](Folder&) {}, true, ""},
        {"current, the three newest being played",
         [&](Folder& f) {
             for (int k = 1; k <= 3; ++k) hold(f.newest(k));
         },
         true, kept_games::name_for(now - 4 * 3600) + ".rec"},
        {"current, more of the newest being played than it knows",
         [&](Folder& f) {
             for (int k = 1; k <= 30; ++k) hold(f.newest(k));
         },
         false, kept_games::name_for(now - 31 * 3600) + ".rec"},
        {"stale: another program began a game since", [](Folder& f) { f.add(now - 60); }, false,
         kept_games::name_for(now - 60) + ".rec"},
        {"stale: the newest game was removed", [](Folder& f) { fs::remove(f.newest()); }, false,
         kept_games::name_for(now - 2 * 3600) + ".rec"},
        {"stale: a game was added and removed again", [](Folder& f) { fs::remove(f.add(now - 60)); }, false, ""},
        {"racy: listed in the moment the folder last changed, and missing the game then begun",
         [](Folder& f) {
             const fs::path added = f.add(now - 60);
             struct stat st {};
             ASSERT_EQ(stat(f.games.c_str(), &st), 0);
             // The index as a start that listed the folder just before that
             // game was made, in the same tick of the file system's clock.
             rewrite_index(f, [&](const std::string& line) {
                 const auto stamp = [](const timespec& t) {
                     return std::to_string(t.tv_sec) + " " + std::to_string(t.tv_nsec);
                 };
                 if (line.starts_with("folder "))
                     return "folder " + std::to_string(st.st_dev) + " " + std::to_string(st.st_ino) + " " +
                            stamp(st.st_mtim) + " " + stamp(st.st_ctim);
                 if (line.starts_with("listed ")) return "listed " + stamp(st.st_mtim);
                 return line;
             });
         },
         false, kept_games::name_for(now - 60) + ".rec"},
        {"newer than the folder",
         [](Folder& f) {
             rewrite_index(f, [](const std::string& line) {
                 if (!line.starts_with("folder ")) return line;
                 std::istringstream w(line);
                 std::string word, device, inode;
                 long long ms = 0, mns = 0, cs = 0, cns = 0;
                 w >> word >> device >> inode >> ms >> mns >> cs >> cns;
                 return "folder " + device + " " + inode + " " + std::to_string(ms + 10) + " " + std::to_string(mns) +
                        " " + std::to_string(cs + 10) + " " + std::to_string(cns);
             });
         },
         false, ""},
        {"of another folder",
         [](Folder& f) {
             const fs::path old = f.home.path() / "old";
             fs::rename(f.games, old);
             fs::create_directory(f.games);
             for (const auto& e : fs::directory_iterator(old))
                 if (e.path().filename() != fs::path(f.newest()).filename())
                     fs::rename(e.path(), f.games / e.path().filename());
         },
         false, kept_games::name_for(now - 2 * 3600) + ".rec"},
        {"damaged: cut short",
         [](Folder& f) {
             const std::string text = read_whole(f.index);
             write_whole(f.index, text.substr(0, text.size() / 2));
         },
         false, ""},
        {"damaged: emptied", [](Folder& f) { write_whole(f.index, ""); }, false, ""},
        {"damaged: its names out of order",
         [](Folder& f) {
             std::vector<std::string> lines;
             std::istringstream in(read_whole(f.index));
             for (std::string line; std::getline(in, line);) lines.push_back(line);
             std::swap(lines[4], lines[6]);
             std::string out;
             for (const std::string& l : lines) out += l + "\n";
             write_whole(f.index, out);
         },
         false, ""},
        {"wrong: says the newest game began otherwise",
         [](Folder& f) {
             const std::string newest = fs::path(f.newest()).filename().string();
             rewrite_index(f, [&](const std::string& line) {
                 if (!line.starts_with("g " + newest + " ")) return line;
                 return "g " + newest + " 1 cs terminal -";
             });
         },
         false, ""},
        {"wrong: the newest game emptied in place", [](Folder& f) { write_whole(f.newest(), ""); }, false,
         kept_games::name_for(now - 2 * 3600) + ".rec"},
        {"a file of the player's at its name", [](Folder& f) { write_whole(f.index, "my own notes\n"); }, false, ""},
        {"a folder at its name",
         [](Folder& f) {
             fs::remove(f.index);
             fs::create_directory(f.index);
         },
         false, ""},
        {"a FIFO at its name",
         [](Folder& f) {
             fs::remove(f.index);
             ASSERT_EQ(mkfifo(f.index.c_str(), 0600), 0);
         },
         false, ""},
        {"a link to a current index",
         [](Folder& f) {
             fs::rename(f.index, f.home.path() / "elsewhere");
             fs::create_symlink(f.home.path() / "elsewhere", f.index);
         },
         false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder f;
        f.indexed();
        const std::string index_before = read_whole(f.index);
        c.make(f);
        f.settle();
        const fs::file_type kind = fs::symlink_status(f.index).type();
        const std::string player_file = kind == fs::file_type::regular ? read_whole(f.index) : "";
        const Found by_start = start(f);
        EXPECT_EQ(by_start.from_index, c.from_index) << by_start;
        EXPECT_EQ(by_start.game, c.expected.empty() ? f.newest().filename().string() : c.expected);
        EXPECT_EQ(by_start, listed(f));
        EXPECT_EQ(by_start.notes, std::vector<std::string>{});
        // What is not an index of ours stays as it was; an index of ours is
        // written anew, and trusted by the next start.
        if (player_file.starts_with("my own")) {
            EXPECT_EQ(read_whole(f.index), player_file);
        } else if (kind != fs::file_type::regular && kind != fs::file_type::not_found) {
            EXPECT_EQ(fs::symlink_status(f.index).type(), kind);
            if (kind == fs::file_type::symlink) {
                EXPECT_EQ(read_whole(f.home.path() / "elsewhere"), index_before);
            }
        } else if (std::string_view(c.what).find("played") == std::string_view::npos) {
            f.settle();
            EXPECT_TRUE(start(f).from_index);
        }
        for (int fd : held) close(fd);
        held.clear();
    }
}

TEST(KeptGamesIndex, FilesThatAreNoGamesAreToldAsTheListingTellsThem) {
    Folder f;
    f.indexed();
    // Newer than every game: a FIFO of a game's name, a recording of
    // another version, one only begun, and an older game of the old kind,
    // named in local time, whose recording does not say when it began.
    ASSERT_EQ(mkfifo((f.games / (kept_games::name_for(now - 30) + ".rec")).c_str(), 0600), 0);
    write_whole(f.games / (kept_games::name_for(now - 40) + ".rec"), "kavrin-recording 2\nkey\n");
    write_whole(f.games / (kept_games::name_for(now - 50) + ".rec"), "");
    write_whole(f.games / (kept_games::name_for(now - 5 * 3600 - 1800) + ".rec"), recording::header() + "key\n");
    f.settle();
    const Found first = start(f);  // lists, and writes the index
    EXPECT_FALSE(first.from_index);
    EXPECT_EQ(first.notes.size(), 2u) << first;
    f.settle();
    const Found second = start(f);
    EXPECT_TRUE(second.from_index) << second;
    EXPECT_EQ(second, first);
    EXPECT_EQ(second.game, f.newest().filename().string());
    EXPECT_EQ(second.others, 300u + 3u - 1u);  // the FIFO is not a file
    // The game only begun then is written, without the folder changing.
    write_whole(f.games / (kept_games::name_for(now - 50) + ".rec"),
                recording::header() + recording::began_line(now - 50) + "key\n");
    const Found third = start(f);
    EXPECT_TRUE(third.from_index) << third;
    EXPECT_EQ(third.game, kept_games::name_for(now - 50) + ".rec");
    EXPECT_EQ(third, listed(f));
}

TEST(KeptGamesIndex, GamesBegunAMinuteApartAreFoundWithoutOpeningThem) {
    Folder f(0);
    for (int k = 1; k <= 2000; ++k) f.add(now - 60 * k);
    f.indexed();
    const Found a = start(f);
    EXPECT_TRUE(a.from_index) << a;
    EXPECT_EQ(a.game, kept_games::name_for(now - 60) + ".rec");
    EXPECT_EQ(a.others, 1999u);
    // Unreadable, a file the index knows is not opened unless it could be the answer.
    if (geteuid() != 0) {
        fs::permissions(f.games / (kept_games::name_for(now - 120) + ".rec"), fs::perms::none);
        EXPECT_EQ(start(f), a);
    }
    // The index ends some hours back; with the newest games played it is
    // read to its end, and then the folder is listed.
    std::vector<int> held;
    for (int k = 1; k <= 1000; ++k) {
        held.push_back(open((f.games / (kept_games::name_for(now - 60 * k) + ".rec")).c_str(), O_RDONLY));
        ASSERT_EQ(flock(held.back(), LOCK_EX), 0);
    }
    const Found b = start(f);
    EXPECT_FALSE(b.from_index);
    EXPECT_EQ(b.game, kept_games::name_for(now - 60 * 1001) + ".rec");
    for (int fd : held) close(fd);
}

TEST(KeptGamesIndex, ASmallFolderHasNone) {
    Folder f(20);
    f.settle();
    EXPECT_EQ(start(f).game, f.newest().filename().string());
    EXPECT_FALSE(fs::exists(fs::symlink_status(f.index)));
    // A folder grown small loses its index.
    Folder large;
    large.indexed();
    for (int k = 1; k <= 250; ++k) fs::remove(large.newest(k));
    large.settle();
    EXPECT_EQ(start(large).game, large.newest(251).filename().string());
    EXPECT_FALSE(fs::exists(fs::symlink_status(large.index)));
}

TEST(KeptGamesIndex, ARunThatChangedTheFolderLeavesItIndexed) {
    Folder f;
    std::string error;
    std::optional<kept_games::Claimed> made = kept_games::create(f.games, now - 10, error);
    ASSERT_TRUE(made.has_value()) << error;
    const std::string header = recording::header() + recording::began_line(now - 10) +
                               recording::frontend_line("window") + recording::language_line("en");
    ASSERT_EQ(write(made->file.fd(), header.data(), header.size()), static_cast<ssize_t>(header.size()));
    made.reset();
    f.settle();
    kept_games::refresh_index(f.games, now);
    const Found a = start(f);
    EXPECT_TRUE(a.from_index) << a;
    EXPECT_EQ(a.game, kept_games::name_for(now - 10) + ".rec");
    EXPECT_EQ(a, listed(f));
}

// Whole runs: a --continue holds the newest game while a terminal started
// meanwhile offers the next one, both found by the index.
TEST(KeptGamesIndex, TwoRunsAtOnceTakeTwoGamesOfAThousand) {
    test::Player player;
    // One game played to day 2's menu, and kept as a thousand begun an hour apart.
    ASSERT_EQ(player.run({"--frontend=terminal"}, "kk5\n10\n0\nk5\n10\n").status, 0);
    const std::vector<std::string> made = test::names_in(player.games());
    ASSERT_EQ(made.size(), 1u);
    const std::string played = read_whole(player.games() / made[0]);
    const std::string began = recording::began_line(player.now);
    ASSERT_NE(played.find(began), std::string::npos);
    fs::remove(player.games() / made[0]);
    player.variables.erase("KAVRIN_OFFER");
    Folder f(0);
    f.games = player.games();
    f.index = player.games().parent_path() / "games.index";
    for (int k = 1; k <= 1000; ++k) {
        const std::int64_t when = player.now - 3600 * k;
        std::string game = played;
        game.replace(game.find(began), began.size(), recording::began_line(when));
        write_whole(f.games / (kept_games::name_for(when) + ".rec"), game);
    }
    f.indexed();
    std::unique_ptr<Session> first;
    ASSERT_FALSE(player.start({"--continue", "--frontend=plain"}, first).has_value());
    const test::Player::Result second = player.run({"--frontend=terminal"}, "");
    EXPECT_NE(second.out.find("Rozehraná hra je uložená: den 2, začatá 31. 12. 2025 "), std::string::npos)
        << second.out.substr(0, 300);
    EXPECT_NE(second.out.find("(ještě 999)"), std::string::npos);
    const test::Player::Result continued = player.play_on(std::move(first), "");
    EXPECT_NE(continued.out.find("Je 2 den."), std::string::npos);
    // Neither changed the folder: the index stands, and the next start takes the newest.
    std::vector<std::string> notes;
    const std::optional<kept_games::Claimed> next = kept_games::claim_newest_unfinished(f.games, player.now, notes);
    ASSERT_TRUE(next.has_value());
    EXPECT_TRUE(next->from_index);
    EXPECT_EQ(next->game.path.filename(), kept_games::name_for(player.now - 3600) + ".rec");
}

}  // namespace
}  // namespace kavrin
