// The image drive against the peer tools: images made by mkfs.fat and filled by mtools read back as mdir
// lists them, and whatever we write is listed by mdir and passes fsck.fat -n.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>

#include "../../../platform/dos/fat_drive.h"
#include "fat_test_support.h"

namespace orva::dos {
namespace {

using namespace test;

// 1994-06-15 09:00:00, the time the drive stamps in these tests.
constexpr WORD kTime = 9 << 11;
// FAT packs the years since 1980 from bit 9, the month from bit 5 and the day below, giving 7375
// or 0x1CCF here; the time has the hour from bit 11, the minutes from bit 5 and the seconds
// halved.
constexpr WORD kDate = (14 << 9) | (6 << 5) | 15;

// Opens with a fixed clock so that stamps can be compared exactly. offset is in bytes from the
// start of the file. A failure is only recorded here and null is returned, so callers assert on
// the drive before using it.
std::unique_ptr<FatDrive> openDrive(const fs::path& image, DWORD offset = 0) {
    kernel::DriveConfig config;
    config.letter = 'A';
    config.kind = kernel::DriveKind::Image;
    config.hostPath = image;
    config.partitionOffset = offset;
    std::string why;
    auto drive = FatDrive::open(config, why, [](WORD& t, WORD& d) {
        t = kTime;
        d = kDate;
    });
    EXPECT_TRUE(drive) << why;
    return drive;
}

// i * 31 alone repeats every 256 bytes and would make all sectors alike; i / 251 shifts the values
// as it goes. With seed 1, byte 0 is 7 and byte 256 is 8, so a cluster read from the wrong place
// shows.
std::string pattern(size_t size, unsigned seed) {
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i)
        s[i] = char((i * 31 + seed * 7 + i / 251) & 0xFF);
    return s;
}

// Reads the file in one call and expects every byte of its size. When the open fails it returns an
// empty string, so the caller's comparison fails as well unless the file should be empty.
std::string readAll(Drive& drive, const std::string& path) {
    std::unique_ptr<DriveFile> f;
    EXPECT_EQ(drive.open(path, 0, f), DOSERR_NONE) << path;
    if (!f) return {};
    std::string data(f->size(), '\0');
    DWORD done = 0;
    EXPECT_EQ(f->read(data.data(), DWORD(data.size()), done), DOSERR_NONE);
    EXPECT_EQ(done, data.size());
    f->close();
    return data;
}

// A full disk gives DOSERR_NONE with a short count, so the count is checked apart from the error
// code. The assertions leave only this helper, not the test that called it.
void writeFile(Drive& drive, const std::string& path, const std::string& data) {
    std::unique_ptr<DriveFile> f;
    ASSERT_EQ(drive.create(path, 0, false, f), DOSERR_NONE) << path;
    DWORD done = 0;
    ASSERT_EQ(f->write(data.data(), DWORD(data.size()), done), DOSERR_NONE);
    ASSERT_EQ(done, data.size());
    ASSERT_EQ(f->close(), DOSERR_NONE);
}

// Two entries of the same name would become one here; callers that compare the map's size with
// another listing notice it.
std::map<std::string, DirEntry> byName(const std::vector<DirEntry>& entries) {
    std::map<std::string, DirEntry> out;
    for (const DirEntry& e : entries)
        out[e.name] = e;
    return out;
}

// Shapes of volume that mkfs.fat makes: FAT12 diskettes and FAT16 disks with clusters of several sectors.
struct Format {
    // Becomes part of the test name, where gtest takes only letters, digits and underscores.
    const char* name;
    int kilobytes;
    const char* options;
};

// The -s values give clusters of 2 KB, 8 KB and 32 KB with sectors of 512 bytes; the last row gets
// 2 KB from two sectors of 1024 bytes, so code that takes 512 for granted fails on it.
const Format kFormats[] = {
    {"fat12_1440k", 1440, "-F 12 -n TESTVOL"},
    {"fat12_spc4", 4000, "-F 12 -s 4 -n TESTVOL"},
    {"fat16_spc4", 20000, "-F 16 -s 4 -n TESTVOL"},
    {"fat16_spc16", 40000, "-F 16 -s 16 -n TESTVOL"},
    {"fat16_spc64", 140000, "-F 16 -s 64 -n TESTVOL"},
    {"fat16_1k_sectors", 32000, "-F 16 -S 1024 -s 2 -n TESTVOL"},
};

// Has no state of its own: it ties the two tests to the formats, each running once per row.
class FatFormats : public ::testing::TestWithParam<Format> {};

TEST_P(FatFormats, ReadsWhatMtoolsWroteAsMdirListsIt) {
    ORVA_NEED_PEER_TOOLS();
    ScratchDir dir;
    const fs::path image = dir.path() / "a.img";
    makeImage(image, GetParam().kilobytes, GetParam().options);
    // The map is walked by name, so GONE.DAT is copied between EMPTY.TXT and SMALL.TXT and its
    // deletion leaves a dead entry among live ones. EMPTY.TXT covers a file without clusters;
    // BIG.BIN takes 293 clusters of 512 bytes or 5 of 32 KB.
    const std::map<std::string, std::string> files = {{"EMPTY.TXT", ""},
                                                      {"SMALL.TXT", "hello\r\n"},
                                                      {"BIG.BIN", pattern(150000, 1)},
                                                      {"GONE.DAT", pattern(5000, 2)}};
    for (const auto& [name, data] : files) {
        writeHostFile(dir.path() / name, data);
        mtool("mcopy", image, quote(dir.path() / name) + " ::" + name);
    }
    mtool("mmd", image, "::SUB");
    writeHostFile(dir.path() / "in.txt", pattern(3000, 3));
    mtool("mcopy", image, quote(dir.path() / "in.txt") + " ::SUB/INNER.TXT");
    mtool("mdel", image, "::GONE.DAT");
    if (toolAvailable("mattrib")) mtool("mattrib", image, "+h +r ::SMALL.TXT");

    // Opened only when mtools has finished, so that the drive and the tools do not change the
    // image at the same time.
    auto drive = openDrive(image);
    ASSERT_TRUE(drive);
    EXPECT_EQ(drive->volumeLabel(), "TESTVOL");
    for (const std::string directory : {"\\", "\\SUB"}) {
        std::vector<DirEntry> ours;
        ASSERT_EQ(drive->list(directory, ours), DOSERR_NONE);
        auto listed = byName(ours);
        // list reports the volume label as an entry of its own, while the mdir result is compared
        // without it. In SUB this erases nothing.
        listed.erase("TESTVOL");
        const auto theirs = mdir(image, directory == "\\" ? "/" : "/SUB");
        // Equal counts together with each mdir name being found make the two listings the same
        // set.
        ASSERT_EQ(listed.size(), theirs.size()) << directory;
        for (const MdirEntry& m : theirs) {
            ASSERT_TRUE(listed.count(m.name)) << m.name;
            EXPECT_EQ(bool(listed[m.name].attributes & DOSATTR_DIRECTORY), m.directory) << m.name;
            if (!m.directory) {
                EXPECT_EQ(listed[m.name].size, m.size) << m.name;
            }
            const DirEntry& e = listed[m.name];
            char date[16], time[8];
            // Undoes the packing: 7375 gives 14, 6 and 15, printed as 1994-06-15. The seconds are
            // left out because mdir lists hours and minutes.
            std::snprintf(date, sizeof date, "%04d-%02d-%02d", 1980 + (e.date >> 9), (e.date >> 5) & 15,
                          e.date & 31);
            std::snprintf(time, sizeof time, "%d:%02d", e.time >> 11, (e.time >> 5) & 63);
            EXPECT_EQ(m.date, date) << m.name;
            EXPECT_EQ(m.time, time) << m.name;
        }
    }
    if (toolAvailable("mattrib")) {
        BYTE attributes = 0;
        ASSERT_EQ(drive->getAttributes("\\SMALL.TXT", attributes), DOSERR_NONE);
        EXPECT_EQ(attributes & (DOSATTR_HIDDEN | DOSATTR_READONLY), DOSATTR_HIDDEN | DOSATTR_READONLY);
    }
    for (const auto& [name, data] : files)
        if (name != "GONE.DAT") {
            EXPECT_EQ(readAll(*drive, "\\" + name), data) << name;
        }
    EXPECT_EQ(readAll(*drive, "\\SUB\\INNER.TXT"), pattern(3000, 3));
    std::unique_ptr<DriveFile> f;
    EXPECT_EQ(drive->open("\\GONE.DAT", 0, f), DOSERR_FILE_NOT_FOUND);
}

TEST_P(FatFormats, WritesThatMdirListsAndFsckAccepts) {
    ORVA_NEED_PEER_TOOLS();
    ScratchDir dir;
    const fs::path image = dir.path() / "a.img";
    makeImage(image, GetParam().kilobytes, GetParam().options);
    auto drive = openDrive(image);
    ASSERT_TRUE(drive);
    ASSERT_EQ(drive->makeDirectory("\\DOCS"), DOSERR_NONE);
    ASSERT_EQ(drive->makeDirectory("\\DOCS\\DEEP"), DOSERR_NONE);
    writeFile(*drive, "\\README.TXT", "read me\r\n");
    writeFile(*drive, "\\DOCS\\LARGE.BIN", pattern(200000, 4));
    writeFile(*drive, "\\DOCS\\DEEP\\ZERO", "");
    writeFile(*drive, "\\OLDNAME.TXT", pattern(700, 5));
    // Moves the file to another directory and renames it at once; its 700 bytes must arrive with
    // the new entry.
    ASSERT_EQ(drive->rename("\\OLDNAME.TXT", "\\DOCS\\NEWNAME.TXT"), DOSERR_NONE);
    // Enough files to grow a subdirectory past its first cluster.
    for (int i = 0; i < 40; ++i)
        writeFile(*drive, "\\DOCS\\F" + std::to_string(i) + ".TXT", pattern(i * 10, i));
    // With the two dot entries, DEEP, LARGE.BIN and NEWNAME.TXT the directory has come to 45
    // entries of 32 bytes, 1440 bytes, which takes three clusters of 512 on the diskette format.
    ASSERT_EQ(drive->remove("\\DOCS\\F7.TXT"), DOSERR_NONE);
    // The drive is closed before the tools read the image, so they judge what is in the file and
    // not what the drive may still hold.
    drive.reset();

    EXPECT_EQ(fsckProblems(image), "");
    const auto root = mdir(image, "/");
    std::map<std::string, MdirEntry> listed;
    for (const MdirEntry& e : root)
        listed[e.name] = e;
    ASSERT_TRUE(listed.count("README.TXT"));
    EXPECT_EQ(listed["README.TXT"].size, 9u);
    EXPECT_EQ(listed["README.TXT"].date, "1994-06-15");
    EXPECT_EQ(listed["README.TXT"].time, "9:00");
    EXPECT_TRUE(listed["DOCS"].directory);
    // count is used because [] would add the missing name to the map.
    EXPECT_FALSE(listed.count("OLDNAME.TXT"));
    const auto docs = mdir(image, "/DOCS");
    std::map<std::string, MdirEntry> inDocs;
    for (const MdirEntry& e : docs)
        inDocs[e.name] = e;
    EXPECT_EQ(inDocs.size(), 2u + 1 + 1 + 1 + 39);  // ".", "..", DEEP, LARGE.BIN, NEWNAME.TXT, F0..F39 but F7
    EXPECT_EQ(inDocs["LARGE.BIN"].size, 200000u);
    EXPECT_EQ(inDocs["NEWNAME.TXT"].size, 700u);
    EXPECT_FALSE(inDocs.count("F7.TXT"));

    std::string out;
    // mcopy fetches the data, so an error shared by our own reading and writing cannot hide.
    ASSERT_EQ(run("mcopy -i " + quote(image) + " ::DOCS/LARGE.BIN " + quote(dir.path() / "large.out")), 0);
    const auto back = readHostFile(dir.path() / "large.out");
    EXPECT_EQ(std::string(back.begin(), back.end()), pattern(200000, 4));
}

INSTANTIATE_TEST_SUITE_P(Images, FatFormats, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FatDrive, DeletedFileIsAnE5EntryWithItsClustersFree) {
    ORVA_NEED_PEER_TOOLS();
    ScratchDir dir;
    const fs::path image = dir.path() / "a.img";
    makeImage(image, 1440, "-F 12");
    writeHostFile(dir.path() / "keep", pattern(600, 1));
    writeHostFile(dir.path() / "gone", pattern(1500, 2));
    mtool("mcopy", image, quote(dir.path() / "keep") + " ::KEEP.TXT");
    mtool("mcopy", image, quote(dir.path() / "gone") + " ::GONE.TXT");
    mtool("mdel", image, "::GONE.TXT");
    auto drive = openDrive(image);
    ASSERT_TRUE(drive);
    const FatLayout& l = drive->volume().layout();
    std::vector<BYTE> root(l.rootSectors * l.bytesPerSector);
    ASSERT_EQ(drive->readSectors(l.rootStart, WORD(l.rootSectors), root.data()), DOSERR_NONE);
    const BYTE* gone = nullptr;
    // A zero first byte marks the end of the used entries. Deletion overwrites the first character
    // of the name with E5, so GONE.TXT is found by the other ten bytes of its padded 8.3 name.
    for (size_t at = 0; at < root.size() && root[at]; at += 32)
        if (root[at] == 0xE5 && std::memcmp(&root[at + 1], "ONE    TXT", 10) == 0) gone = &root[at];
    ASSERT_NE(gone, nullptr);
    // The entry keeps its first cluster number after deletion; 1500 bytes took three clusters of
    // 512, and mcopy laid them one after another on the new disk.
    const WORD first = WORD(gone[26] | (gone[27] << 8));
    ASSERT_TRUE(drive->volume().isDataCluster(first));
    for (WORD c = first; c < first + 3; ++c)
        EXPECT_EQ(drive->volume().next(c), 0) << c;
    std::vector<DirEntry> listed;
    ASSERT_EQ(drive->list("\\", listed), DOSERR_NONE);
    for (const DirEntry& e : listed)
        EXPECT_EQ(e.name.find("ONE.TXT"), std::string::npos) << "deleted entries stay hidden";
}

TEST(FatDrive, LongNamesOfOtherSystemsGoWithTheirEntries) {
    ORVA_NEED_PEER_TOOLS();
    ScratchDir dir;
    const fs::path image = dir.path() / "a.img";
    makeImage(image, 1440, "-F 12");
    writeHostFile(dir.path() / "one", "1");
    writeHostFile(dir.path() / "two", "2");
    mtool("mcopy", image, quote(dir.path() / "one") + " '::A long first name.txt'");
    mtool("mcopy", image, quote(dir.path() / "two") + " '::Another long name.txt'");
    auto drive = openDrive(image);
    ASSERT_TRUE(drive);
    std::vector<DirEntry> entries;
    ASSERT_EQ(drive->list("\\", entries), DOSERR_NONE);
    // Each name of 21 characters takes two long-name entries of 13 characters besides the short
    // one, yet only the short aliases with a tilde are listed.
    ASSERT_EQ(entries.size(), 2u);
    for (const DirEntry& e : entries)
        EXPECT_NE(e.name.find('~'), std::string::npos) << e.name;
    // One long name goes by deletion and the other by renaming. Long-name entries left behind by
    // either would show up in fsck.fat or as the old name in mdir.
    ASSERT_EQ(drive->remove("\\" + entries[0].name), DOSERR_NONE);
    ASSERT_EQ(drive->rename("\\" + entries[1].name, "\\SHORT.TXT"), DOSERR_NONE);
    EXPECT_EQ(readAll(*drive, "\\SHORT.TXT"), "2");
    drive.reset();
    EXPECT_EQ(fsckProblems(image), "");
    const auto listed = mdir(image, "/");
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].name, "SHORT.TXT");
}

TEST(FatDrive, AllocatesFromTheMovingHintAndReusesTheFirstFreeSlot) {
    ORVA_NEED_PEER_TOOLS();
    ScratchDir dir;
    const fs::path image = dir.path() / "a.img";
    makeImage(image, 1440, "-F 12");
    auto drive = openDrive(image);
    ASSERT_TRUE(drive);
    writeFile(*drive, "\\A.TXT", pattern(1024, 1));  // clusters 2, 3
    writeFile(*drive, "\\B.TXT", pattern(512, 2));   // cluster 4
    ASSERT_EQ(drive->remove("\\A.TXT"), DOSERR_NONE);
    // The search for a free cluster goes on from behind B at 5, although 2 and 3 are free again,
    // while the search for a directory slot starts from the first.
    writeFile(*drive, "\\C.TXT", pattern(512, 3));
    const FatLayout& l = drive->volume().layout();
    // One sector holds 16 entries, enough for both files.
    std::vector<BYTE> root(l.bytesPerSector);
    ASSERT_EQ(drive->readSectors(l.rootStart, 1, root.data()), DOSERR_NONE);
    // C takes the slot A left (the first free one) and the cluster after B's, not A's freed clusters.
    EXPECT_EQ(std::memcmp(&root[0], "C       TXT", 11), 0);
    EXPECT_EQ(root[26] | (root[27] << 8), 5);
    EXPECT_EQ(std::memcmp(&root[32], "B       TXT", 11), 0);
    EXPECT_EQ(drive->volume().next(2), 0);
    drive.reset();
    EXPECT_EQ(fsckProblems(image), "");
}

TEST(FatDrive, CopyThatFillsTheDiskStopsShortAndLosesNothing) {
    ORVA_NEED_PEER_TOOLS();
    ScratchDir dir;
    const fs::path image = dir.path() / "a.img";
    makeImage(image, 360, "-F 12");
    auto drive = openDrive(image);
    ASSERT_TRUE(drive);
    writeFile(*drive, "\\FIRST.BIN", pattern(100000, 1));
    std::unique_ptr<DriveFile> f;
    ASSERT_EQ(drive->create("\\HUGE.BIN", 0, false, f), DOSERR_NONE);
    // 360 KB are 368640 bytes, so after FIRST.BIN the 400000 bytes cannot fit.
    const std::string big = pattern(400000, 2);
    DWORD done = 0;
    // A full disk is no error: the call succeeds and done tells how much was written.
    ASSERT_EQ(f->write(big.data(), DWORD(big.size()), done), DOSERR_NONE);
    EXPECT_LT(done, big.size());
    EXPECT_GT(done, 0u);
    EXPECT_EQ(f->size(), done);
    // Starts at 1 so that the zero found below must have come from the call.
    DWORD more = 1;
    EXPECT_EQ(f->write(big.data(), 10, more), DOSERR_NONE);
    EXPECT_EQ(more, 0u);
    ASSERT_EQ(f->close(), DOSERR_NONE);
    DiskFree free;
    ASSERT_EQ(drive->diskFree(free), DOSERR_NONE);
    EXPECT_EQ(free.freeClusters, 0);
    EXPECT_EQ(readAll(*drive, "\\FIRST.BIN"), pattern(100000, 1));
    EXPECT_EQ(readAll(*drive, "\\HUGE.BIN"), big.substr(0, done));
    drive.reset();
    EXPECT_EQ(fsckProblems(image), "");
}

TEST(FatDrive, ZeroByteWriteSetsTheLengthAndGapsReadAsZeros) {
    ORVA_NEED_PEER_TOOLS();
    ScratchDir dir;
    const fs::path image = dir.path() / "a.img";
    makeImage(image, 1440, "-F 12");
    auto drive = openDrive(image);
    ASSERT_TRUE(drive);
    writeFile(*drive, "\\CUT.BIN", pattern(5000, 1));
    std::unique_ptr<DriveFile> f;
    ASSERT_EQ(drive->open("\\CUT.BIN", 2, f), DOSERR_NONE);
    DWORD pos = 0, done = 0;
    ASSERT_EQ(f->seek(700, 0, pos), DOSERR_NONE);
    // A write of no bytes cuts the file at the current position, here from 5000 to 700.
    ASSERT_EQ(f->write(nullptr, 0, done), DOSERR_NONE);
    EXPECT_EQ(f->size(), 700u);
    // Seeking past the end is allowed, and the write then extends the file to 2003 bytes. Offset
    // 700 is in the second cluster, whose remaining bytes held the old pattern, so the gap of 1300
    // bytes has to be cleared and not just skipped.
    ASSERT_EQ(f->seek(2000, 0, pos), DOSERR_NONE);
    ASSERT_EQ(f->write("END", 3, done), DOSERR_NONE);
    EXPECT_EQ(f->size(), 2003u);
    ASSERT_EQ(f->close(), DOSERR_NONE);
    const std::string back = readAll(*drive, "\\CUT.BIN");
    EXPECT_EQ(back, pattern(5000, 1).substr(0, 700) + std::string(1300, '\0') + "END");
    drive.reset();
    EXPECT_EQ(fsckProblems(image), "");
}

TEST(FatDrive, TwoHandlesOnOneFileShareItsLength) {
    ORVA_NEED_PEER_TOOLS();
    ScratchDir dir;
    const fs::path image = dir.path() / "a.img";
    makeImage(image, 1440, "-F 12");
    auto drive = openDrive(image);
    ASSERT_TRUE(drive);
    writeFile(*drive, "\\SHARED.TXT", pattern(3000, 1));
    std::unique_ptr<DriveFile> reader, writer;
    ASSERT_EQ(drive->open("\\SHARED.TXT", 0, reader), DOSERR_NONE);
    ASSERT_EQ(drive->open("\\SHARED.TXT", 2, writer), DOSERR_NONE);
    char buf[2000];
    DWORD done = 0, pos = 0;
    ASSERT_EQ(reader->read(buf, 1500, done), DOSERR_NONE);
    ASSERT_EQ(writer->seek(1000, 0, pos), DOSERR_NONE);
    ASSERT_EQ(writer->write(nullptr, 0, done), DOSERR_NONE);  // cut below the reader's position
    // The reader stands at 1500, now 500 past the end; that reads as end of file and not as an
    // error.
    ASSERT_EQ(reader->read(buf, 100, done), DOSERR_NONE);
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(reader->size(), 1000u);
    writer->close();
    reader->close();
    EXPECT_EQ(drive->remove("\\SHARED.TXT"), DOSERR_NONE);
    drive.reset();
    EXPECT_EQ(fsckProblems(image), "");
}

// call takes the drive as a parameter, so the table can be built before the drive for the cases is
// opened.
struct ErrorCase {
    const char* what;
    std::function<DosError(FatDrive&)> call;
    DosError expected;
};

TEST(FatDrive, AnswersWithDosErrorCodes) {
    ORVA_NEED_PEER_TOOLS();
    ScratchDir dir;
    const fs::path image = dir.path() / "a.img";
    makeImage(image, 1440, "-F 12 -n LABEL");
    {
        // The files are prepared through a drive of their own, gone at the end of the block; the
        // cases then meet the read-only mark as read back from the image.
        auto drive = openDrive(image);
        ASSERT_TRUE(drive);
        ASSERT_EQ(drive->makeDirectory("\\SUB"), DOSERR_NONE);
        writeFile(*drive, "\\SUB\\FILE.TXT", "x");
        writeFile(*drive, "\\RO.TXT", "r");
        ASSERT_EQ(drive->setAttributes("\\RO.TXT", DOSATTR_READONLY), DOSERR_NONE);
    }
    std::unique_ptr<DriveFile> f;
    // The lambdas share the handle f. Every case is to be refused, so the image stays the same and
    // no case depends on the one before.
    const ErrorCase cases[] = {
        {"open missing", [&](FatDrive& d) { return d.open("\\NONE.TXT", 0, f); }, DOSERR_FILE_NOT_FOUND},
        {"open in missing dir", [&](FatDrive& d) { return d.open("\\NODIR\\A.TXT", 0, f); },
         DOSERR_PATH_NOT_FOUND},
        {"file as dir", [&](FatDrive& d) { return d.open("\\RO.TXT\\A.TXT", 0, f); }, DOSERR_PATH_NOT_FOUND},
        {"open directory", [&](FatDrive& d) { return d.open("\\SUB", 0, f); }, DOSERR_ACCESS_DENIED},
        {"write read-only", [&](FatDrive& d) { return d.open("\\RO.TXT", 1, f); }, DOSERR_ACCESS_DENIED},
        {"create over read-only", [&](FatDrive& d) { return d.create("\\RO.TXT", 0, false, f); },
         DOSERR_ACCESS_DENIED},
        {"create new existing", [&](FatDrive& d) { return d.create("\\SUB\\FILE.TXT", 0, true, f); },
         DOSERR_FILE_EXISTS},
        {"create bad name", [&](FatDrive& d) { return d.create("\\A+B.TXT", 0, false, f); },
         DOSERR_PATH_NOT_FOUND},
        {"create directory attr", [&](FatDrive& d) { return d.create("\\X", DOSATTR_DIRECTORY, false, f); },
         DOSERR_ACCESS_DENIED},
        {"delete read-only", [&](FatDrive& d) { return d.remove("\\RO.TXT"); }, DOSERR_ACCESS_DENIED},
        {"delete directory", [&](FatDrive& d) { return d.remove("\\SUB"); }, DOSERR_ACCESS_DENIED},
        {"delete missing", [&](FatDrive& d) { return d.remove("\\NONE.TXT"); }, DOSERR_FILE_NOT_FOUND},
        {"mkdir existing", [&](FatDrive& d) { return d.makeDirectory("\\SUB"); }, DOSERR_ACCESS_DENIED},
        {"mkdir over file", [&](FatDrive& d) { return d.makeDirectory("\\RO.TXT"); }, DOSERR_ACCESS_DENIED},
        {"rmdir not empty", [&](FatDrive& d) { return d.removeDirectory("\\SUB"); }, DOSERR_ACCESS_DENIED},
        {"rmdir missing", [&](FatDrive& d) { return d.removeDirectory("\\NONE"); }, DOSERR_PATH_NOT_FOUND},
        {"rmdir file", [&](FatDrive& d) { return d.removeDirectory("\\RO.TXT"); }, DOSERR_PATH_NOT_FOUND},
        {"rename onto existing", [&](FatDrive& d) { return d.rename("\\RO.TXT", "\\SUB\\FILE.TXT"); },
         DOSERR_ACCESS_DENIED},
        {"rename missing", [&](FatDrive& d) { return d.rename("\\NONE.TXT", "\\NEW.TXT"); },
         DOSERR_FILE_NOT_FOUND},
        {"move directory", [&](FatDrive& d) { return d.rename("\\SUB", "\\SUB\\INNER"); },
         DOSERR_ACCESS_DENIED},
        {"set volume attr", [&](FatDrive& d) { return d.setAttributes("\\RO.TXT", DOSATTR_VOLUME); },
         DOSERR_ACCESS_DENIED},
        {"set dir attr on file", [&](FatDrive& d) { return d.setAttributes("\\RO.TXT", DOSATTR_DIRECTORY); },
         DOSERR_ACCESS_DENIED},
        {"attributes of root",
         [&](FatDrive& d) {
             BYTE a;
             return d.getAttributes("\\", a);
         },
         DOSERR_PATH_NOT_FOUND},
        {"list missing",
         [&](FatDrive& d) {
             std::vector<DirEntry> e;
             return d.list("\\NONE", e);
         },
         DOSERR_PATH_NOT_FOUND},
    };
    auto drive = openDrive(image);
    ASSERT_TRUE(drive);
    for (const ErrorCase& c : cases) {
        EXPECT_EQ(c.call(*drive), c.expected) << c.what;
        // Drops any handle a case opened against expectation, as an open file would refuse
        // deletion in later cases.
        f.reset();
    }
    BYTE attributes = 0;
    ASSERT_EQ(drive->getAttributes("\\SUB", attributes), DOSERR_NONE);
    EXPECT_EQ(attributes, DOSATTR_DIRECTORY);
    // A read-only file can still be renamed, as DOS allows.
    EXPECT_EQ(drive->rename("\\RO.TXT", "\\RO2.TXT"), DOSERR_NONE);
    // Handles opened for reading refuse writes, and the other way round.
    ASSERT_EQ(drive->open("\\SUB\\FILE.TXT", 0, f), DOSERR_NONE);
    DWORD done = 0;
    EXPECT_EQ(f->write("y", 1, done), DOSERR_ACCESS_DENIED);
    // Assigning the new handle to f drops the reading one, so a single handle is open when
    // deletion is tried.
    ASSERT_EQ(drive->open("\\SUB\\FILE.TXT", 1, f), DOSERR_NONE);
    char c;
    EXPECT_EQ(f->read(&c, 1, done), DOSERR_ACCESS_DENIED);
    // An open file is neither deleted nor renamed under its handle.
    EXPECT_EQ(drive->remove("\\SUB\\FILE.TXT"), DOSERR_ACCESS_DENIED);
    f->close();
    f.reset();
    // The directory can go only after its last file, as the case for a non-empty one above shows.
    EXPECT_EQ(drive->remove("\\SUB\\FILE.TXT"), DOSERR_NONE);
    EXPECT_EQ(drive->removeDirectory("\\SUB"), DOSERR_NONE);
    drive.reset();
    EXPECT_EQ(fsckProblems(image), "");
}

TEST(FatDrive, ListsTheLabelAndDotEntriesInDirectoryOrder) {
    ORVA_NEED_PEER_TOOLS();
    ScratchDir dir;
    const fs::path image = dir.path() / "a.img";
    makeImage(image, 1440, "-F 12 -n MYDISK");
    auto drive = openDrive(image);
    ASSERT_TRUE(drive);
    ASSERT_EQ(drive->makeDirectory("\\SUB"), DOSERR_NONE);
    writeFile(*drive, "\\SUB\\A.TXT", "a");
    std::vector<DirEntry> root, sub;
    ASSERT_EQ(drive->list("\\", root), DOSERR_NONE);
    // mkfs.fat stores the label as the first root entry, ahead of SUB.
    ASSERT_EQ(root.size(), 2u);
    EXPECT_EQ(root[0].name, "MYDISK");
    EXPECT_EQ(root[0].attributes, DOSATTR_VOLUME);
    EXPECT_EQ(root[1].name, "SUB");
    ASSERT_EQ(drive->list("\\SUB", sub), DOSERR_NONE);
    ASSERT_EQ(sub.size(), 3u);
    EXPECT_EQ(sub[0].name, ".");
    EXPECT_EQ(sub[1].name, "..");
    EXPECT_EQ(sub[2].name, "A.TXT");
    // writeFile creates with attributes 0; the archive mark is added by the drive.
    EXPECT_EQ(sub[2].attributes, DOSATTR_ARCHIVE);
    EXPECT_EQ(sub[2].date, kDate);
    EXPECT_EQ(sub[2].time, kTime);
}

TEST(FatDrive, TimeSetThroughTheHandleSurvivesTheClose) {
    ORVA_NEED_PEER_TOOLS();
    ScratchDir dir;
    const fs::path image = dir.path() / "a.img";
    makeImage(image, 1440, "-F 12");
    auto drive = openDrive(image);
    ASSERT_TRUE(drive);
    std::unique_ptr<DriveFile> f;
    ASSERT_EQ(drive->create("\\STAMP.TXT", 0, false, f), DOSERR_NONE);
    DWORD done = 0;
    ASSERT_EQ(f->write("abc", 3, done), DOSERR_NONE);
    // The 10 stands for 20 seconds, as the field counts in steps of two. The chosen leap day
    // differs from the drive's fixed clock in every part of date and time.
    const WORD time = (13 << 11) | (45 << 5) | 10, date = (12 << 9) | (2 << 5) | 29;  // 1992-02-29 13:45:20
    // Set after the write and before the close, the order in which a stamp made by the close would
    // overwrite it.
    ASSERT_EQ(f->setTime(time, date), DOSERR_NONE);
    ASSERT_EQ(f->close(), DOSERR_NONE);
    std::vector<DirEntry> entries;
    ASSERT_EQ(drive->list("\\", entries), DOSERR_NONE);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].time, time);
    EXPECT_EQ(entries[0].date, date);
    drive.reset();
    const auto listed = mdir(image, "/");
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].date, "1992-02-29");
    EXPECT_EQ(listed[0].time, "13:45");
}

TEST(FatDrive, InjectedFaults) {
    ORVA_NEED_PEER_TOOLS();
    ScratchDir dir;
    const fs::path image = dir.path() / "a.img";
    makeImage(image, 1440, "-F 12");
    auto drive = openDrive(image);
    ASSERT_TRUE(drive);
    writeFile(*drive, "\\KEEP.TXT", pattern(2000, 1));

    // Disk full after N more bytes: free space agrees, the write stops there.
    drive->faults().bytesUntilFull = 1536;
    DiskFree free;
    ASSERT_EQ(drive->diskFree(free), DOSERR_NONE);
    // 1536 bytes are three clusters of 512.
    EXPECT_EQ(free.freeClusters, 3);
    std::unique_ptr<DriveFile> f;
    ASSERT_EQ(drive->create("\\FILL.BIN", 0, false, f), DOSERR_NONE);
    const std::string data = pattern(5000, 2);
    DWORD done = 0;
    ASSERT_EQ(f->write(data.data(), 5000, done), DOSERR_NONE);
    EXPECT_EQ(done, 1536u);
    f->close();
    // Each fault is lifted before the next is tried, so that the errors cannot be mixed up.
    drive->faults().bytesUntilFull.reset();

    // A read error in one file, then at one sector.
    drive->faults().badFile = "\\KEEP.TXT";
    ASSERT_EQ(drive->open("\\KEEP.TXT", 0, f), DOSERR_NONE);
    char buf[16];
    EXPECT_EQ(f->read(buf, 16, done), DOSERR_CRC);
    f.reset();
    drive->faults().badFile.clear();
    const FatLayout& l = drive->volume().layout();
    drive->faults().badSector = l.rootStart;
    std::vector<BYTE> sectors(l.bytesPerSector * 2);
    // This range ends on the bad sector; the next starts right behind it and succeeds. list fails
    // below because it needs the same sector.
    EXPECT_EQ(drive->readSectors(l.rootStart - 1, 2, sectors.data()), DOSERR_CRC);
    EXPECT_EQ(drive->readSectors(l.rootStart + 1, 2, sectors.data()), DOSERR_NONE);
    std::vector<DirEntry> entries;
    EXPECT_EQ(drive->list("\\", entries), DOSERR_CRC);
    drive->faults().badSector.reset();

    // The first N absolute reads fail, then they succeed.
    drive->faults().failNextSectorReads = 2;
    // The counter goes down with each failed read, so the third call succeeds without a reset.
    EXPECT_EQ(drive->readSectors(0, 1, sectors.data()), DOSERR_CRC);
    EXPECT_EQ(drive->readSectors(0, 1, sectors.data()), DOSERR_CRC);
    EXPECT_EQ(drive->readSectors(0, 1, sectors.data()), DOSERR_NONE);

    // Write-protected: every change fails with 19 and nothing changes.
    drive->faults().writeProtected = true;
    EXPECT_EQ(drive->create("\\NEW.TXT", 0, false, f), DOSERR_WRITE_PROTECT);
    EXPECT_EQ(drive->remove("\\KEEP.TXT"), DOSERR_WRITE_PROTECT);
    EXPECT_EQ(drive->makeDirectory("\\D"), DOSERR_WRITE_PROTECT);
    EXPECT_EQ(drive->setAttributes("\\KEEP.TXT", DOSATTR_HIDDEN), DOSERR_WRITE_PROTECT);
    // Opening for writing is allowed on a protected disk; the write is what fails.
    ASSERT_EQ(drive->open("\\KEEP.TXT", 2, f), DOSERR_NONE);
    EXPECT_EQ(f->write("x", 1, done), DOSERR_WRITE_PROTECT);
    f.reset();
    drive->faults().writeProtected = false;
    EXPECT_EQ(readAll(*drive, "\\KEEP.TXT"), pattern(2000, 1));
    drive.reset();
    EXPECT_EQ(fsckProblems(image), "");
}

TEST(FatDrive, VolumeInsideAPartitionedImage) {
    ORVA_NEED_PEER_TOOLS();
    ScratchDir dir;
    const fs::path volume = dir.path() / "vol.img";
    makeImage(volume, 4000, "-F 12 -s 2");
    writeHostFile(dir.path() / "f", "inside");
    mtool("mcopy", volume, quote(dir.path() / "f") + " ::INSIDE.TXT");
    // Filler ahead of the volume, 63 sectors or 32256 bytes, with a value that makes stray writes
    // visible at the end of the test.
    std::vector<unsigned char> disk(63 * 512, 0xAB);
    const auto bytes = readHostFile(volume);
    disk.insert(disk.end(), bytes.begin(), bytes.end());
    const fs::path image = dir.path() / "disk.img";
    writeHostBytes(image, disk);
    auto drive = openDrive(image, 63 * 512);
    ASSERT_TRUE(drive);
    EXPECT_EQ(readAll(*drive, "\\INSIDE.TXT"), "inside");
    std::vector<BYTE> boot(512);
    // Sector 0 is counted from the volume's start, so it is the boot sector and not filler.
    ASSERT_EQ(drive->readSectors(0, 1, boot.data()), DOSERR_NONE);
    EXPECT_EQ(std::vector<unsigned char>(boot.begin(), boot.end()),
              std::vector<unsigned char>(bytes.begin(), bytes.begin() + 512));
    writeFile(*drive, "\\MORE.TXT", pattern(9000, 1));
    drive.reset();
    const auto after = readHostFile(image);
    EXPECT_EQ(std::vector<unsigned char>(after.begin(), after.begin() + 63 * 512),
              std::vector<unsigned char>(63 * 512, 0xAB));
}

}  // namespace
}  // namespace orva::dos
