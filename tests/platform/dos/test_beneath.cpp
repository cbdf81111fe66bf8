/*
 * Runs one set of checks against both ways BeneathRoot can resolve a path, by the kernel or by
 * walking it. The fixture makes two separate host directories, an inner one that serves as the
 * root and an outer one holding a secret. Links from the first to the second must make an open
 * fail, while links that stay inside work as usual. The last test repeats the open while another
 * thread keeps swapping the file for a link.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "../../../platform/dos/beneath.h"
#include "host_fixture.h"

namespace {

using orva::dos::BeneathRoot;
using orva::dos::UniqueFd;
using orva::dos::testing::LinkSwapper;
using orva::dos::testing::ScratchDirectory;

// The temporary directory may itself be reached through links, so the root and the absolute link
// targets both use the resolved path and share one prefix.
std::string realPath(const std::filesystem::path& path) {
    return std::filesystem::canonical(path).string();
}

std::string readFd(const UniqueFd& fd) {
    std::string data;
    char buffer[256];
    ssize_t n = 0;
    while ((n = ::read(fd.get(), buffer, sizeof buffer)) > 0)
        data.append(buffer, size_t(n));
    return data;
}

class Beneath : public ::testing::TestWithParam<BeneathRoot::Resolution> {
  protected:
    Beneath() {
        outer.write("secret.txt", "secret");
        inner.write("real.txt", "real");
        inner.write("dir/deep.txt", "deep");
    }
    BeneathRoot root() const { return BeneathRoot(realPath(inner.path()), GetParam()); }
    ScratchDirectory outer, inner;
};

TEST_P(Beneath, FollowsLinksOnlyWhileTheyStayInside) {
    const std::string innerReal = realPath(inner.path());
    ASSERT_EQ(::symlink("real.txt", (inner / "relative").c_str()), 0);
    ASSERT_EQ(::symlink((innerReal + "/dir/deep.txt").c_str(), (inner / "absolute").c_str()), 0);
    // Climbing is allowed as long as it ends inside: from dir, "../real.txt" is the root's own
    // real.txt.
    ASSERT_EQ(::symlink("../real.txt", (inner / "dir/up").c_str()), 0);
    ASSERT_EQ(::symlink("dir", (inner / "dirlink").c_str()), 0);
    ASSERT_EQ(::symlink((outer / "secret.txt").c_str(), (inner / "out").c_str()), 0);
    ASSERT_EQ(::symlink(outer.path().c_str(), (inner / "outdir").c_str()), 0);
    ASSERT_EQ(::symlink("../", (inner / "parent").c_str()), 0);
    // Points at itself, so resolution has to give up instead of following it forever.
    ASSERT_EQ(::symlink("loop", (inner / "loop").c_str()), 0);
    // A link naming the root's path with a prefix of it that is another directory.
    ASSERT_EQ(::symlink((innerReal + "x/secret.txt").c_str(), (inner / "prefix").c_str()), 0);
    struct Case {
        const char* path;
        const char* expected;  // nullptr: the open fails
    };
    const Case cases[] = {
        {"real.txt", "real"},
        {"relative", "real"},
        {"absolute", "deep"},
        {"dir/up", "real"},
        {"dirlink/deep.txt", "deep"},
        {"dir/../real.txt", "real"},
        {"out", nullptr},
        {"outdir/secret.txt", nullptr},
        {"parent/secret.txt", nullptr},
        {"../secret.txt", nullptr},
        {"loop", nullptr},
        {"prefix", nullptr},
    };
    const BeneathRoot beneath = root();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const UniqueFd fd = beneath.open(c.path, O_RDONLY);
        if (c.expected) {
            ASSERT_TRUE(fd.valid()) << strerror(errno);
            EXPECT_EQ(readFd(fd), c.expected);
        } else {
            EXPECT_FALSE(fd.valid());
        }
    }
}

TEST_P(Beneath, CreatesNothingThroughALink) {
    // The target does not exist yet, so a new.txt turning up in the outer directory would prove
    // that the create went through the link.
    ASSERT_EQ(::symlink((outer / "new.txt").c_str(), (inner / "dangling").c_str()), 0);
    ASSERT_EQ(::symlink("missing.txt", (inner / "inner-dangling").c_str()), 0);
    const BeneathRoot beneath = root();
    EXPECT_FALSE(beneath.open("dangling", O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644).valid());
    // No O_NOFOLLOW here: O_CREAT with O_EXCL must by itself refuse a name that is already a link,
    // even one whose target is missing and inside the root.
    EXPECT_FALSE(beneath.open("inner-dangling", O_WRONLY | O_CREAT | O_EXCL, 0644).valid());
    EXPECT_FALSE(std::filesystem::exists(outer / "new.txt"));
    const UniqueFd made = beneath.open("dir/made.txt", O_WRONLY | O_CREAT | O_EXCL, 0644);
    EXPECT_TRUE(made.valid());
    EXPECT_TRUE(std::filesystem::exists(inner / "dir/made.txt"));
    std::string name;
    // openParent gives the directory's descriptor and puts the last component in `name`. The pair
    // is then used together, as an *at call would use it.
    const UniqueFd parent = beneath.openParent("dir/deep.txt", name);
    ASSERT_TRUE(parent.valid());
    EXPECT_EQ(name, "deep.txt");
    EXPECT_EQ(::faccessat(parent.get(), name.c_str(), F_OK, 0), 0);
}

TEST_P(Beneath, ALinkSwappedInDuringTheOpenNeverLeadsOut) {
    inner.write("swap.txt", "inside");
    const BeneathRoot beneath = root();
    int opened = 0;
    {
        // A bounded number of tries, until enough opens succeeded to have met the swap often.
        LinkSwapper swapper(inner / "swap.txt", outer / "secret.txt");
        for (int i = 0; i < 100000 && opened < 2000; ++i) {
            const UniqueFd fd = beneath.open("swap.txt", O_RDONLY);
            // A refused open is a legitimate outcome while the link is in place. It uses up a try
            // but does not count as opened.
            if (!fd.valid()) continue;
            ++opened;
            ASSERT_NE(readFd(fd), "secret") << "open " << i;
        }
    }
    // Without one successful open the loop would have compared nothing and passed.
    EXPECT_GT(opened, 0);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, Beneath,
                         ::testing::Values(BeneathRoot::Resolution::Kernel, BeneathRoot::Resolution::Walk),
                         [](const auto& info) {
                             return info.param == BeneathRoot::Resolution::Kernel ? "Kernel" : "Walk";
                         });

}  // namespace
