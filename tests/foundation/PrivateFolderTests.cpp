// The one rule of a private folder (the app's data folder, the peer's socket folder): only what
// the app made is tightened, and a path through a folder another user can change is refused.
// The suite runs as root: "another user" is nobody (65534), made by chown.
#include "platform/foundation/PrivateFolder.hpp"
#include "tests/support/PlatformTest.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

std::string modeOf(const fs::path& path)
{
    struct stat status{};
    if (::lstat(path.c_str(), &status) != 0) return "none";
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(status.st_mode & 07777));
    return text;
}

void writeFile(const fs::path& path, mode_t mode)
{
    std::ofstream(path) << "x";
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

class PrivateFolder : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        if (::geteuid() != 0) GTEST_SKIP() << "another user's files need root to make";
        root = home() / "folders";
        fs::create_directories(root);
    }
    fs::path root;
};

// A folder the app made and an older run left open is tightened, with this user's entries in it;
// another user's file there keeps its mode. A folder of the person's own files, open, is not the
// app's: refused, and nothing in it changes.
TEST_F(PrivateFolder, OnlyWhatTheAppMadeIsTightened)
{
    const fs::path made = root / "data";
    ASSERT_EQ(makeFolderPrivate(made).refusal, std::nullopt);
    EXPECT_EQ(modeOf(made), "0700");
    ASSERT_EQ(::chmod(made.c_str(), 0755), 0); // an older build's modes
    writeFile(made / "store", 0644);
    writeFile(made / "theirs", 0644);
    ASSERT_EQ(::chown((made / "theirs").c_str(), kNobody, kNobody), 0);
    const FolderPrivacy privacy = makeFolderPrivate(made);
    EXPECT_EQ(privacy.refusal, std::nullopt);
    EXPECT_TRUE(privacy.tightened);
    EXPECT_EQ(modeOf(made), "0700");
    EXPECT_EQ(modeOf(made / "store"), "0600");
    EXPECT_EQ(modeOf(made / "theirs"), "0644") << "another user's file is not this app's to change";

    const fs::path own = root / "documents"; // the person's own folder, named as the data folder
    fs::create_directories(own / "letters");
    ASSERT_EQ(::chmod(own.c_str(), 0755), 0);
    writeFile(own / "letters" / "note", 0644);
    const FolderPrivacy refused = makeFolderPrivate(own);
    ASSERT_TRUE(refused.refusal);
    EXPECT_NE(refused.refusal->find("open to other users (mode 0755)"), std::string::npos) << *refused.refusal;
    EXPECT_EQ(modeOf(own), "0755");
    EXPECT_EQ(modeOf(own / "letters" / "note"), "0644");
    EXPECT_FALSE(fs::exists(own / kPrivateFolderMark));

    ASSERT_EQ(::chmod(own.c_str(), 0700), 0); // closed, it is used as it is
    EXPECT_EQ(makeFolderPrivate(own).refusal, std::nullopt);
    EXPECT_EQ(modeOf(own / "letters" / "note"), "0644");
}

// Each folder and link on the way must be this user's or root's and writable by no other user
// unless sticky; a link that is is followed, to a folder held to the same rule.
TEST_F(PrivateFolder, APathThroughAFolderAnotherUserCanChangeIsRefused)
{
    struct Case {
        const char* name;
        mode_t mode;
        uid_t owner;
        bool refused;
    };
    const Case cases[] = {
        {"open", 0777, 0, true},
        {"group-writable", 0775, 0, true}, // by a group not this user's own
        {"sticky", 01777, 0, false},
        {"theirs", 0755, kNobody, true},
        {"theirs-sticky", 01777, kNobody, true},
        {"own", 0755, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path way = root / c.name;
        fs::create_directories(way);
        ASSERT_EQ(::chmod(way.c_str(), c.mode), 0);
        ASSERT_EQ(::chown(way.c_str(), c.owner, c.owner == 0 ? kNobody : c.owner), 0); // a group not this user's
        const fs::path data = way / "inner" / "data";
        const FolderPrivacy privacy = makeFolderPrivate(data);
        EXPECT_EQ(privacy.refusal.has_value(), c.refused) << privacy.refusal.value_or("");
        EXPECT_EQ(fs::exists(data), !c.refused) << "nothing is made on a refused path";
        if (c.refused) {
            EXPECT_NE(privacy.refusal->find(way.string()), std::string::npos) << *privacy.refusal;
        }
    }

    // Links: this user's, followed (also as the folder itself); another user's, refused; one to a
    // folder on an open way, refused.
    const fs::path target = root / "own" / "target";
    fs::create_directories(target);
    fs::permissions(target, fs::perms::owner_all); // the person's own, closed: used as it is
    fs::create_directory_symlink(target, root / "link");
    EXPECT_EQ(makeFolderPrivate(root / "link" / "data").refusal, std::nullopt);
    EXPECT_EQ(modeOf(target / "data"), "0700");
    EXPECT_EQ(makeFolderPrivate(root / "link").refusal, std::nullopt);
    fs::create_directory_symlink(target, root / "their-link");
    ASSERT_EQ(::lchown((root / "their-link").c_str(), kNobody, kNobody), 0);
    EXPECT_TRUE(makeFolderPrivate(root / "their-link" / "data2").refusal);
    EXPECT_FALSE(fs::exists(target / "data2"));
    fs::create_directory_symlink(root / "open", root / "open-link");
    EXPECT_TRUE(makeFolderPrivate(root / "open-link" / "data3").refusal);
    fs::create_directory_symlink("own/target", root / "relative-link");
    EXPECT_EQ(makeFolderPrivate(root / "relative-link" / "data4").refusal, std::nullopt);
    EXPECT_EQ(modeOf(target / "data4"), "0700");
}

} // namespace
