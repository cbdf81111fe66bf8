// FINDFILES and UNERASEFILES on diskette images made with mkfs.fat and mtools: deleted files listed with
// their chances, recovered byte for byte, and every recovery leaving an image fsck.fat accepts with the
// other files as they were.
#include <orva2.h>
#include <session_test.h>

#include <cstring>
#include <fstream>
#include <functional>

#include "../../../utility/undelete/undelete_internal.h"
#include "fat_test_support.h"
#include "msgbox_driver.h"

namespace orva::test {
namespace {

namespace fs = std::filesystem;
using dos::test::mtool;
using dos::test::quote;
using dos::test::run;

constexpr unsigned kRootSector = 19;  // of a 1.44 MB diskette made by mkfs.fat
// On this format the boot sector and two tables of 9 sectors come first, 1 + 18 = 19. The root
// directory's 224 entries of 32 bytes fill 14 sectors more, and 19 + 14 = 33.
constexpr unsigned kFirstDataSector = 33;

// The term i / 512 makes each sector differ from the one before. Without it the bytes would repeat
// every 256, all full sectors would be equal, and clusters restored in the wrong order would go
// unnoticed. With seed 'r', sector 0 starts with 'r' and sector 1 with 's'.
std::string pattern(std::size_t size, char seed) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = char(seed + i * 7 + i / 512);
    return bytes;
}

// Each test builds an image with outside tools in mount, lists and recovers through the library,
// and then reads the files back with mtype and checks the image with fsck. The library is thus not
// judged by its own reading of the disk. mount has to come first, since it also starts the library
// and the listening for message boxes.
class UndeleteTest : public SessionTest {
  protected:
    void TearDown() override {
        if (started_) ORVADLLTERMINATE();
        SessionTest::TearDown();
    }

    fs::path image() const { return prefix() / "undel.img"; }

    // A 1.44 MB FAT12 image, prepared by `build`, as drive B:.
    void mount(const std::function<void(const fs::path&)>& build) {
        // A skip in here leaves only mount, not the test, so each caller asks IsSkipped right
        // after it. Past that point the session, the library and boxes are ready.
        ORVA_NEED_PEER_TOOLS();
        // The image is built and its drive line added while the session is being reopened, because
        // the machine has to find both when it starts. The line is appended, so the settings
        // already in machine.ini stay.
        reopenSession([&](const fs::path& prefix) {
            const fs::path img = prefix / "undel.img";
            dos::test::makeImage(img, 1440, "-F 12 -n UNDELETE");
            build(img);
            std::ofstream(prefix / "machine.ini", std::ios::app) << "B = image, undel.img, bios=4\n";
        });
        ASSERT_TRUE(ORVADLLINITIALIZE());
        started_ = true;
        boxes.listen();
    }

    // Copies a file of these bytes onto the image.
    void copyIn(const fs::path& img, const std::string& dosPath, const std::string& bytes) {
        const fs::path host = img.parent_path() / "host.tmp";
        dos::test::writeHostFile(host, bytes);
        mtool("mcopy -o", img, quote(host) + " '::" + dosPath + "'");
        fs::remove(host);
    }

    // A directory entry written by hand into the first unused root slot (a deleted one starts with E5h).
    static void craftRootEntry(const fs::path& img, const char* name11, WORD cluster, DWORD size) {
        std::vector<unsigned char> bytes = dos::test::readHostFile(img);
        std::size_t at = kRootSector * 512;
        // Goes through the root in steps of 32 bytes, from 19 * 512 = 9728, to the first slot that
        // starts with 0. Slots of deleted files start with E5h and are passed over. The root must
        // still have an unused slot.
        while (bytes[at] != 0)
            at += 32;
        // The name has to be exactly 11 characters, 8 for the name and 3 for the extension, filled
        // up with blanks and without a dot.
        std::memcpy(&bytes[at], name11, 11);
        bytes[at + 11] = 0x20;
        dos::test::put16(bytes, at + 22, 0x4820);
        dos::test::put16(bytes, at + 24, 0x1CCF);
        // Only the directory entry is written, not the allocation table, so the cluster named here
        // stays as free or as taken as it was.
        dos::test::put16(bytes, at + 26, cluster);
        dos::test::put32(bytes, at + 28, size);
        dos::test::writeHostBytes(img, bytes);
    }

    static void fillCluster(const fs::path& img, unsigned cluster, const std::string& bytes) {
        std::vector<unsigned char> v = dos::test::readHostFile(img);
        // Data clusters are numbered from 2 and are one sector long here, so cluster 10 lies at
        // (33 + 10 - 2) * 512 = 20992. More than 512 bytes would run on into the next cluster. The
        // table is left alone, so the cluster still counts as free.
        std::memcpy(&v[(kFirstDataSector + cluster - 2) * 512], bytes.data(), bytes.size());
        dos::test::writeHostBytes(img, v);
    }

    std::string contentsOf(const std::string& dosPath) {
        std::string out;
        // If mtype fails, the result holds whatever it printed, so a comparison by the caller
        // fails as well.
        EXPECT_EQ(run("mtype -i " + quote(image()) + " '::" + dosPath + "'", &out), 0) << out;
        return out;
    }

    bool existsOnImage(const std::string& dosPath) {
        return ORVASYSACCESS(("B:\\" + dosPath).c_str(), 0) == 0;
    }

    // The listing's entries as a copy; the block is freed.
    static std::vector<ORVAUNDELETEENTRY> entriesOf(HGLOBAL listing) {
        std::vector<ORVAUNDELETEENTRY> entries;
        auto* l = static_cast<LPORVAUNDELETELIST>(GlobalLock(listing));
        entries.assign(l->entries, l->entries + l->count);
        // This only unlocks the block. The callers free it themselves with GlobalFree, and the
        // copied entries stay valid after that.
        GlobalUnlock(listing);
        return entries;
    }

    // Compares the name without its extension and returns the first match. The pointer leads into
    // the locked block and is good only until GlobalUnlock.
    static ORVAUNDELETEENTRY* find(LPORVAUNDELETELIST l, const char* name) {
        for (WORD i = 0; i < l->count; ++i)
            if (std::strcmp(l->entries[i].name, name) == 0) return &l->entries[i];
        return nullptr;
    }

    // Lists `spec` from the disk, gives each deleted entry named in `letters` ("?EPORT" -> 'R') its letter,
    // and recovers.
    BOOL recover(const char* spec, const std::vector<std::pair<std::string, char>>& letters) {
        const HGLOBAL listing = FINDFILES(spec, ORVAUNDELETE_DELETED, 1);
        EXPECT_NE(listing, 0);
        if (!listing) return FALSE;
        auto* l = static_cast<LPORVAUNDELETELIST>(GlobalLock(listing));
        for (const auto& [name, letter] : letters) {
            // Names are looked up as listed, with the "?", so no two pairs in letters can share a
            // name: the first would change it and the second would not find it.
            ORVAUNDELETEENTRY* e = find(l, name.c_str());
            EXPECT_NE(e, nullptr) << name;
            if (e) e->name[0] = letter;
        }
        const BOOL result = UNERASEFILES(l);
        GlobalUnlock(listing);
        GlobalFree(listing);
        return result;
    }

    MessageBoxDriver boxes;

  private:
    bool started_ = false;
};

TEST_F(UndeleteTest, AContiguousFileIsListedWithoutItsFirstLetterAndRestoredByteForByte) {
    // The filler puts the file on clusters 340 to 343, whose 12-bit entries cross the table's first
    // sector boundary.
    const std::string filler = pattern(338 * 512, 'f'), report = pattern(1800, 'r'), tail = pattern(700, 't');
    // The filler's 338 sectors take clusters 2 to 339, and the report's 1800 bytes need four more.
    // A table entry is one and a half bytes, so entry 341 starts at byte 511 and ends in byte 512,
    // in the next sector.
    mount([&](const fs::path& img) {
        copyIn(img, "FILLER.BIN", filler);
        copyIn(img, "REPORT.TXT", report);
        copyIn(img, "TAIL.TXT", tail);
        mtool("mdel", img, "::REPORT.TXT");
    });
    if (IsSkipped()) return;

    const HGLOBAL listing = FINDFILES("B:\\*.*", ORVAUNDELETE_DELETED, 1);
    ASSERT_NE(listing, 0);
    const std::vector<ORVAUNDELETEENTRY> entries = entriesOf(listing);
    GlobalFree(listing);
    // The mask adds deleted entries to the live ones and does not replace them. They come in
    // directory order, so the deleted file is the middle one.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_STREQ(entries[1].name, "?EPORT");
    EXPECT_STREQ(entries[1].extension, "TXT");
    EXPECT_EQ(entries[1].deleted, 1);
    // The unary plus hands EXPECT_EQ a value instead of a reference to the field.
    EXPECT_EQ(+entries[1].firstCluster, 340);
    EXPECT_EQ(+entries[1].size, 1800u);
    EXPECT_EQ(entries[1].recoverability, ORVAUNDELETE_CONTIGUOUS);
    // The listing already marks a deleted file that can be recovered as chosen, which is why
    // recover only has to fill in letters.
    EXPECT_EQ(entries[1].flags, ORVAUNDELETE_CHOSEN);
    for (int live : {0, 2}) {
        EXPECT_EQ(entries[live].deleted, 0);
        EXPECT_EQ(entries[live].recoverability, ORVAUNDELETE_LIVE);
    }

    EXPECT_TRUE(recover("B:\\*.*", {{"?EPORT", 'R'}}));
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(contentsOf("REPORT.TXT"), report);
    EXPECT_EQ(contentsOf("FILLER.BIN"), filler);
    EXPECT_EQ(contentsOf("TAIL.TXT"), tail);
    EXPECT_EQ(dos::test::fsckProblems(image()), "");
    // The new file has the deleted one's time.
    const HGLOBAL after = FINDFILES("B:\\REPORT.TXT", 0, 0);
    ASSERT_NE(after, 0);
    const std::vector<ORVAUNDELETEENTRY> again = entriesOf(after);
    GlobalFree(after);
    ASSERT_EQ(again.size(), 1u);
    // entries holds copies made before the recovery, so the deleted entry's time can still be
    // compared with the new file's.
    EXPECT_EQ(+again[0].year, +entries[1].year);
    EXPECT_EQ(again[0].minutes, entries[1].minutes);
    EXPECT_EQ(+again[0].size, 1800u);
}

TEST_F(UndeleteTest, AFragmentedFileIsRestoredFromTheFreeClustersAroundALiveOne) {
    // A on 2-4, B on 5-6, C on 7-8; B goes, D takes 5-6 and 9-12, and goes too.
    const std::string d = pattern(3000, 'd'), a = pattern(1500, 'a'), c = pattern(1000, 'c');
    // D's 3000 bytes need six clusters, and its entry keeps only the first one, 5, and the size.
    // The chain is cleared when a file is deleted, so recovery has to take 5 and 6, step over C on
    // 7 and 8, and go on with 9 to 12.
    mount([&](const fs::path& img) {
        copyIn(img, "A.TXT", a);
        copyIn(img, "B.TXT", pattern(1000, 'b'));
        copyIn(img, "C.TXT", c);
        mtool("mdel", img, "::B.TXT");
        copyIn(img, "D.TXT", d);
        mtool("mdel", img, "::D.TXT");
    });
    if (IsSkipped()) return;
    const HGLOBAL listing = FINDFILES("B:\\?.TXT", ORVAUNDELETE_DELETED, 1);
    ASSERT_NE(listing, 0);
    const std::vector<ORVAUNDELETEENTRY> entries = entriesOf(listing);
    GlobalFree(listing);
    ASSERT_EQ(entries.size(), 3u);  // A, the deleted D in B's old slot, C
    EXPECT_STREQ(entries[1].name, "?");
    EXPECT_EQ(+entries[1].firstCluster, 5);
    // Six clusters in a row from 5 would run into C on 7, so the file cannot count as contiguous.
    EXPECT_EQ(entries[1].recoverability, ORVAUNDELETE_FRAGMENTED);

    EXPECT_TRUE(recover("B:\\?.TXT", {{"?", 'D'}}));
    EXPECT_EQ(contentsOf("D.TXT"), d);
    EXPECT_EQ(contentsOf("A.TXT"), a);
    EXPECT_EQ(contentsOf("C.TXT"), c);
    EXPECT_EQ(dos::test::fsckProblems(image()), "");
}

TEST_F(UndeleteTest, OnlyFilesWithALetterAFreeFirstClusterAndTheFirstOfEachClusterAreRestored) {
    const std::string first = pattern(512, '1');
    mount([&](const fs::path& img) {
        copyIn(img, "G.TXT", pattern(100, 'g'));  // cluster 2
        craftRootEntry(img,
                       "\xE5"
                       "LD     TXT",
                       2, 100);  // its first cluster is G's now
        craftRootEntry(img,
                       "\xE5"
                       "IRST   TXT",
                       10, 512);  // two entries on cluster 10:
        // The literals are split after E5 because a hex escape takes in all hex digits that
        // follow, and the E of ECOND would be one.
        craftRootEntry(img,
                       "\xE5"
                       "ECOND  TXT",
                       10, 512);  // only the first is restored
        craftRootEntry(img,
                       "\xE5"
                       "ONAME  TXT",
                       20, 100);  // keeps its "?"
        // Gives the free cluster known bytes, so the restored file can be compared although it was
        // never copied onto the image.
        fillCluster(img, 10, first);
    });
    if (IsSkipped()) return;
    const HGLOBAL listing = FINDFILES("B:\\*.*", ORVAUNDELETE_DELETED, 1);
    ASSERT_NE(listing, 0);
    const std::vector<ORVAUNDELETEENTRY> entries = entriesOf(listing);
    GlobalFree(listing);
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[1].recoverability, ORVAUNDELETE_LOST);
    EXPECT_EQ(entries[2].recoverability, ORVAUNDELETE_CONTIGUOUS);
    // Both entries on cluster 10 are listed as contiguous, since the cluster is free when the
    // listing is made. They collide only during recovery, once the first file has taken it.
    EXPECT_EQ(entries[3].recoverability, ORVAUNDELETE_CONTIGUOUS);

    // OLD gets a letter and still stays lost, as its cluster is in use. The entry listed as
    // "?ONAME" gets none. No message box appears for the files passed over.
    EXPECT_TRUE(recover("B:\\*.*", {{"?LD", 'O'}, {"?IRST", 'F'}, {"?ECOND", 'S'}}));
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(contentsOf("FIRST.TXT"), first);
    EXPECT_FALSE(existsOnImage("SECOND.TXT"));
    EXPECT_FALSE(existsOnImage("OLD.TXT"));
    EXPECT_FALSE(existsOnImage("?ONAME.TXT"));
    EXPECT_EQ(contentsOf("G.TXT"), pattern(100, 'g'));
    EXPECT_EQ(dos::test::fsckProblems(image()), "");
}

TEST_F(UndeleteTest, ANameThatIsTakenIsReportedAndTheNextFileStillRestored) {
    const std::string other = pattern(900, 'o');
    mount([&](const fs::path& img) {
        copyIn(img, "REPORT.TXT", pattern(100, 'r'));
        copyIn(img, "OTHER.TXT", other);
        mtool("mdel", img, "::OTHER.TXT");
        craftRootEntry(img,
                       "\xE5"
                       "EPORT  TXT",
                       40, 100);
    });
    if (IsSkipped()) return;
    // The key is prepared before the call, because the message box keeps UNERASEFILES from
    // returning until it is answered.
    boxes.pressKey(VK_RETURN);
    // The result is TRUE even though one of the two files could not be created.
    EXPECT_TRUE(recover("b:\\*.txt", {{"?EPORT", 'R'}, {"?THER", 'O'}}));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text,
              "Unable to create 'b:\\report.txt'.  A file with the same name already exists.");
    EXPECT_EQ(boxes.shown()[0].caption, "ORVA DLL");
    EXPECT_EQ(contentsOf("OTHER.TXT"), other);
    EXPECT_EQ(contentsOf("REPORT.TXT"), pattern(100, 'r'));
    EXPECT_EQ(dos::test::fsckProblems(image()), "");
}

TEST_F(UndeleteTest, SubdirectoriesAreFoundByTheirComponentsAndMissingOnesGiveNothing) {
    mount([&](const fs::path& img) {
        mtool("mmd", img, "::GAMES");
        copyIn(img, "GAMES/CHESS.EXE", pattern(2000, 'x'));
        copyIn(img, "GAMES/GO.EXE", pattern(600, 'y'));
        mtool("mdel", img, "::GAMES/CHESS.EXE");
    });
    if (IsSkipped()) return;
    const HGLOBAL listing = FINDFILES("B:\\GAMES\\*.EXE", ORVAUNDELETE_DELETED, 1);
    ASSERT_NE(listing, 0);
    const std::vector<ORVAUNDELETEENTRY> entries = entriesOf(listing);
    GlobalFree(listing);
    // The subdirectory's own "." and ".." do not match the pattern, so only the two programs come.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_STREQ(entries[0].name, "?HESS");
    EXPECT_EQ(entries[0].recoverability, ORVAUNDELETE_CONTIGUOUS);
    EXPECT_STREQ(entries[1].name, "GO");
    // Without the deleted bit in the mask only live entries come.
    const HGLOBAL live = FINDFILES("B:\\GAMES\\*.*", 0, 1);
    ASSERT_NE(live, 0);
    const std::vector<ORVAUNDELETEENTRY> liveEntries = entriesOf(live);
    GlobalFree(live);
    // The pattern would also let "." and ".." in, but the mask has no directory bit, so GO is the
    // only entry left.
    ASSERT_EQ(liveEntries.size(), 1u);
    EXPECT_STREQ(liveEntries[0].name, "GO");
    // A missing directory gives no listing at all, unlike a pattern without a match, which gives
    // an empty one.
    EXPECT_EQ(FINDFILES("B:\\NOGAMES\\*.*", ORVAUNDELETE_DELETED, 1), 0);

    EXPECT_TRUE(recover("B:\\GAMES\\*.EXE", {{"?HESS", 'C'}}));
    EXPECT_EQ(contentsOf("GAMES/CHESS.EXE"), pattern(2000, 'x'));
    EXPECT_EQ(dos::test::fsckProblems(image()), "");
}

// These tests need no disk image and no outside tools: they list the session's own drive C: and
// check how paths are taken apart.
class DosListingTest : public SessionTest {};

TEST_F(DosListingTest, AMissingDirectoryGivesNothingAndNoMatchAnEmptyListing) {
    ASSERT_EQ(ORVASYSMKDIR("C:\\DOCS"), 0);
    const HFILE file = _lcreat("C:\\DOCS\\LETTER.TXT", 0);
    ASSERT_NE(file, HFILE_ERROR);
    _lwrite(file, "hello", 5);
    _lclose(file);

    EXPECT_EQ(FINDFILES("C:\\NOSUCH\\*.*", 0, 0), 0);
    const HGLOBAL none = FINDFILES("C:\\DOCS\\*.ZZZ", 0, 0);
    // With no match the caller still gets a block, with a count of 0 and the pattern as it was
    // given, and has to free it.
    ASSERT_NE(none, 0);
    auto* l = static_cast<LPORVAUNDELETELIST>(GlobalLock(none));
    EXPECT_EQ(+l->count, 0);
    EXPECT_STREQ(l->spec, "C:\\DOCS\\*.ZZZ");
    GlobalUnlock(none);
    GlobalFree(none);

    // C: is no image: reading the disk is asked for, DOS lists it.
    const HGLOBAL docs = FINDFILES("C:\\DOCS\\*.*", ORVAUNDELETE_DIRECTORY | ORVAUNDELETE_DELETED, 1);
    ASSERT_NE(docs, 0);
    l = static_cast<LPORVAUNDELETELIST>(GlobalLock(docs));
    // An ASSERT, because the lines below read entries 0 to 2 and must not go past the end of a
    // shorter listing.
    ASSERT_EQ(l->count, 3);
    EXPECT_STREQ(l->entries[0].name, ".");
    EXPECT_STREQ(l->entries[1].name, "..");
    EXPECT_STREQ(l->entries[2].name, "LETTER");
    EXPECT_STREQ(l->entries[2].extension, "TXT");
    EXPECT_EQ(+l->entries[2].size, 5u);
    EXPECT_EQ(l->entries[2].recoverability, ORVAUNDELETE_LIVE);
    EXPECT_EQ(+l->mask, ORVAUNDELETE_DIRECTORY | ORVAUNDELETE_DELETED);
    GlobalUnlock(docs);
    GlobalFree(docs);
    EXPECT_EQ(FINDFILES(nullptr, 0, 0), 0);
}

TEST_F(DosListingTest, PathsParseIntoDriveAndComponents) {
    ASSERT_EQ(ORVASYSMKDIR("C:\\WORK"), 0);
    // The cases that start with "c:" and no backslash are read from this directory. "c:..\x"
    // climbs once to the root and gives C:\X, while "c:..\..\x" would climb above the root and is
    // refused.
    ASSERT_EQ(ORVASYSCHDIR("C:\\WORK"), 0);
    const struct {
        const char* path;
        const char* canonical;  // null: refused
    } cases[] = {
        {"b:\\games\\*.*", "B:\\GAMES\\????????.???"},
        {"  a:/x/./y/../longfilename.text  ", "A:\\X\\LONGFILE.TEX"},
        {"c:notes.t*", "C:\\WORK\\NOTES.T??"},
        {"c:..\\x", "C:\\X"},
        {"c:..\\..\\x", nullptr},
        {"", nullptr},
        {"1:\\x", nullptr},
    };
    for (const auto& c : cases) {
        const auto parsed = undelete::parsePath(c.path);
        if (!c.canonical) {
            EXPECT_FALSE(parsed) << c.path;
            continue;
        }
        ASSERT_TRUE(parsed) << c.path;
        EXPECT_EQ(parsed->canonical, c.canonical) << c.path;
    }
    const auto games = undelete::parsePath("b:\\games\\*.*");
    ASSERT_TRUE(games);
    // Drives count from 0 for A:, so B: is 1.
    EXPECT_EQ(games->drive, 1);
    // The file pattern is itself the last component, after the directories.
    ASSERT_EQ(games->components.size(), 2u);
    EXPECT_EQ(games->components[0].name, "GAMES");
    EXPECT_EQ(games->components[1].name, "????????");
    EXPECT_EQ(games->components[1].extension, "???");
    EXPECT_FALSE(undelete::parsePath(std::string(128, 'a')));
}

}  // namespace
}  // namespace orva::test
