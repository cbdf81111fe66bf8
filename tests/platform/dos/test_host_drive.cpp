/*
 * Runs HostDirectoryDrive over real scratch directories and checks that a host file tree behaves
 * as a DOS drive: short names, lookup, file access, times, attributes, links and free space. Tests
 * act through plain host calls or through the drive and check the result on either side. The
 * inside directory is the root of the drive, while outer holds what must stay beyond it. Some
 * tests make a second drive over the same directory to show what is kept on disk and not just in
 * memory. The last test works on AttributeStore alone, without the fixture.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "../../../platform/dos/host_drive.h"
#include "../../../platform/dos/names.h"
#include "host_fixture.h"

namespace {

using namespace orva::dos;
using orva::dos::testing::ScratchDirectory;

// Googletest constructs a new fixture object for each test, so both scratch directories start
// afresh and no aliases or attributes carry over from one test to the next.
class HostDrive : public ::testing::Test {
  protected:
    HostDrive() {
        inside.write("placeholder");  // the drive's directory must exist before the drive is made
        // Only the file goes and the directory stays, now empty. Tests that compare a complete
        // listing or count its entries depend on no stray file being left here.
        std::filesystem::remove(inside / "placeholder");
    }
    // Each call gives an independent drive object over the same host directory. A test that calls
    // it twice can therefore tell state stored with the files from state held by the first object.
    std::unique_ptr<HostDirectoryDrive> makeDrive(const std::string& label = "", bool readOnly = false) {
        orva::kernel::DriveConfig config;
        config.letter = 'C';
        config.hostPath = inside.path();
        config.label = label;
        HostDirectoryDrive::Options options;
        // A fixed zone with daylight saving keeps the expected DOS dates and times the same on any
        // machine that runs the tests.
        options.timeZone = "PST8PDT";
        options.readOnlyMedium = readOnly;
        return std::make_unique<HostDirectoryDrive>(config, options);
    }
    // Keeps the order in which the drive lists its entries, since some tests check it. A failed
    // listing is recorded but does not stop the test, and whatever was filled in is still
    // returned.
    std::vector<std::string> names(Drive& drive, const std::string& directory) {
        std::vector<DirEntry> entries;
        EXPECT_EQ(drive.list(directory, entries), DOSERR_NONE);
        std::vector<std::string> out;
        for (const DirEntry& e : entries)
            out.push_back(e.name);
        return out;
    }
    // Turns every open error into the text "<missing>", so a refused file and an absent one look
    // alike here; tests that care about the error code call open themselves. An existing empty
    // file gives an empty string and stays distinct from that marker.
    std::string readAll(Drive& drive, const std::string& path) {
        std::unique_ptr<DriveFile> file;
        if (drive.open(path, 0, file) != DOSERR_NONE) return "<missing>";
        std::string data(file->size(), '\0');
        DWORD done = 0;
        EXPECT_EQ(file->read(data.data(), DWORD(data.size()), done), DOSERR_NONE);
        file->close();
        // The buffer was sized before the read, so it is cut to the bytes really delivered; a file
        // that shrank in between does not leave trailing zeros in the result.
        return data.substr(0, done);
    }

    ScratchDirectory outer;
    ScratchDirectory inside;
};

// Each file holds its own host name as its contents, so reading through a DOS name shows which
// host file that name leads to.
TEST_F(HostDrive, ShowsEightThreeNamesAndAliasesForTheRest) {
    for (const char* name :
         {"readme.txt", "README.TXT", "verylongname.text", ".bashrc", "aux.c", "My Document.doc",
          "caf\xC3\xA9.txt", "\xE6\x97\xA5.txt", "trailing.", "Mixed.Txt"})
        inside.write(name, name);
    auto drive = makeDrive();
    // The list is kept beside the set made from it: the set compares the names in any order, the
    // list is needed for the sorting check.
    const std::vector<std::string> listed = names(*drive, "\\");
    const std::set<std::string> got(listed.begin(), listed.end());
    // A name gets a numbered alias when DOS cannot carry it as it is: too long, a leading or
    // trailing dot, a space, or a device name such as AUX. Case alone needs none, so Mixed.Txt is
    // just MIXED.TXT. The accented letter exists in the code page and becomes its capital, byte
    // 90h, while the character the page lacks turns into an underscore and takes an alias,
    // _~1.TXT.
    const std::set<std::string> want = {"README.TXT", "README~1.TXT", "VERYLO~1.TEX", "BASHRC~1",
                                        "AUX~1.C",    "MYDOCU~1.DOC", "CAF\x90.TXT",  "_~1.TXT",
                                        "TRAILI~1",   "MIXED.TXT"};
    EXPECT_EQ(got, want);
    EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end()));
    // Of two names that differ only in case, the upper-case host name keeps the plain one.
    EXPECT_EQ(readAll(*drive, "\\README.TXT"), "README.TXT");
    EXPECT_EQ(readAll(*drive, "\\README~1.TXT"), "readme.txt");
    EXPECT_EQ(readAll(*drive, "\\VERYLO~1.TEX"), "verylongname.text");
    EXPECT_EQ(readAll(*drive, "\\MIXED.TXT"), "Mixed.Txt");
    EXPECT_EQ(readAll(*drive, "\\AUX~1.C"), "aux.c");
    // Cutting the name to eight and three characters is not a second way in: the long file answers
    // to its alias only.
    EXPECT_EQ(readAll(*drive, "\\VERYLONG.TEX"), "<missing>");
}

TEST_F(HostDrive, EveryHostNameGetsAUniqueReachableDosName) {
    // Names that collide after cutting, case folding and replacement of what DOS cannot show.
    std::vector<std::string> hosts;
    // The remainders make some names repeat. The 40 rounds leave 40 + 7 + 7 + 40 + 26 + 40 + 12 =
    // 172 different names, in the order of the lines below.
    for (int i = 0; i < 40; ++i) {
        hosts.push_back("collision name " + std::to_string(i) + ".document");
        hosts.push_back("Collision" + std::to_string(i % 7) + ".TXT");
        hosts.push_back("collision" + std::to_string(i % 7) + ".txt");
        hosts.push_back("\xE6\x97\xA5\xE6\x9C\xAC" + std::to_string(i));  // characters the code page lacks
        // Holds a control character, a byte that cannot occur in UTF-8 and a space in the
        // extension, so the conversion must cope with names that are not valid text.
        hosts.push_back(std::string("bad\x01\xFF") + char('a' + i % 26) + ".x y");
        hosts.push_back("back\\slash" + std::to_string(i) + ".txt");  // a DOS separator inside a host name
        // One to three spaces followed by two to five dots: nothing usable is left for a DOS name
        // once these are dropped, yet each of the 12 combinations needs a name.
        hosts.push_back(std::string(i % 3 + 1, ' ') + "." + std::string(i % 4 + 1, '.'));
    }
    // The set removes the repeats, so its size is the number of files that will really be on the
    // host.
    std::set<std::string> unique(hosts.begin(), hosts.end());
    for (const std::string& host : unique)
        inside.write(host, host);
    auto drive = makeDrive();
    const std::vector<std::string> listed = names(*drive, "\\");
    // No host file may be left out of the listing, however odd its name. The next check then makes
    // sure that no two of them share a DOS name.
    ASSERT_EQ(listed.size(), unique.size());
    const std::set<std::string> distinct(listed.begin(), listed.end());
    EXPECT_EQ(distinct.size(), listed.size());
    std::set<std::string> reached;
    for (const std::string& name : listed) {
        std::string parsed;
        // A listed name must pass the parser for path components and come back unchanged, or a
        // program could not open what it has just found.
        ASSERT_TRUE(parseComponent(name, false, parsed)) << name;
        EXPECT_EQ(parsed, name);
        reached.insert(readAll(*drive, "\\" + name));
    }
    // Since the contents are the host names, two DOS names leading to one file would leave another
    // host name out of the set, and a failed open would add "<missing>" to it.
    EXPECT_EQ(reached, unique);  // each DOS name opens its own host file
}

// Both names are cut to VERYLO and TEX, so they compete for the numbers 1 and 2. The test does not
// assume which file gets which number; it reads both and goes on from what it found.
TEST_F(HostDrive, AliasesStayTheSameWhileTheDirectoryChanges) {
    inside.write("verylongname.text", "one");
    inside.write("verylongname.texts", "two");
    auto drive = makeDrive();
    // Only the listing itself matters here, not its result: the directory is gone through once, as
    // a DOS program would do it, before the aliases are used.
    names(*drive, "\\");
    const std::string first = readAll(*drive, "\\VERYLO~1.TEX");
    const std::string second = readAll(*drive, "\\VERYLO~2.TEX");
    ASSERT_NE(first, "<missing>");
    ASSERT_NE(second, "<missing>");
    // Deleting the first and adding more long names never renames the one that stays.
    std::filesystem::remove(inside / (first == "one" ? "verylongname.text" : "verylongname.texts"));
    // This name is also cut to VERYLO and TEX, so it competes for the number just given up, while
    // the next one sorts ahead of the rest. Neither may push the remaining file off its alias.
    inside.write("verylongname.textual", "three");
    inside.write("aaaaverylongname.text", "four");
    // Listing again makes the drive take in the changed directory before the old alias is tried.
    names(*drive, "\\");
    // Number 1 was freed by the deletion, but the file that stayed must keep number 2. A program
    // may still hold that name from an earlier listing.
    EXPECT_EQ(readAll(*drive, "\\VERYLO~2.TEX"), second);
    // A file created through DOS with the name of a free alias is a file of its own.
    std::unique_ptr<DriveFile> file;
    ASSERT_EQ(drive->create("\\NEW.TXT", 0, true, file), DOSERR_NONE);
    file->close();
    EXPECT_EQ(readAll(*drive, "\\VERYLO~2.TEX"), second);
    // A file made through DOS appears on the host under its DOS name in upper case.
    EXPECT_TRUE(std::filesystem::exists(inside / "NEW.TXT"));
}

TEST_F(HostDrive, LookupIgnoresCaseAndDirectoriesListDotEntriesFirst) {
    inside.write("Windows/System/Orva.Dll", "dll");
    auto drive = makeDrive("MS-RAMDRIVE");
    EXPECT_EQ(readAll(*drive, "\\WINDOWS\\SYSTEM\\ORVA.DLL"), "dll");
    const std::vector<std::string> sub = names(*drive, "\\WINDOWS");
    // A subdirectory has the two dot entries ahead of its contents. The root has none, which is
    // why only the label and WINDOWS are counted there.
    ASSERT_EQ(sub.size(), 3u);
    EXPECT_EQ(sub[0], ".");
    EXPECT_EQ(sub[1], "..");
    EXPECT_EQ(sub[2], "SYSTEM");
    std::vector<DirEntry> root;
    ASSERT_EQ(drive->list("\\", root), DOSERR_NONE);
    ASSERT_EQ(root.size(), 2u);
    // The label has 11 characters, the full length of a DOS volume label, and must come back in
    // one piece, without a dot after the eighth as in a file name.
    EXPECT_EQ(root[0].name, "MS-RAMDRIVE");
    EXPECT_EQ(root[0].attributes, DOSATTR_VOLUME);
    EXPECT_EQ(root[1].attributes, DOSATTR_DIRECTORY);
    std::vector<DirEntry> none;
    // The error tells where the lookup stopped: a missing directory on the way is a path error, a
    // missing last name is a file error, and a directory opened as a file is denied.
    EXPECT_EQ(drive->list("\\NOWHERE", none), DOSERR_PATH_NOT_FOUND);
    std::unique_ptr<DriveFile> file;
    EXPECT_EQ(drive->open("\\NOWHERE\\X", 0, file), DOSERR_PATH_NOT_FOUND);
    EXPECT_EQ(drive->open("\\WINDOWS\\X", 0, file), DOSERR_FILE_NOT_FOUND);
    EXPECT_EQ(drive->open("\\WINDOWS", 0, file), DOSERR_ACCESS_DENIED);
}

// Another program may change the directory at any moment, so neither a found name nor a failed
// lookup may be answered from memory once the host has changed.
TEST_F(HostDrive, FilesMadeBesideTheSessionAreSeenAtOnce) {
    auto drive = makeDrive();
    std::unique_ptr<DriveFile> file;
    EXPECT_EQ(drive->open("\\LATER.TXT", 0, file), DOSERR_FILE_NOT_FOUND);
    ASSERT_EQ(drive->create("\\OWN.TXT", 0, true, file), DOSERR_NONE);  // a change of the drive's own
    file->close();
    // Looked up once more after the drive's own change, so that a fresh miss comes right before
    // the host writes the file. Remembering that miss would hide the new file.
    EXPECT_EQ(drive->open("\\LATER.TXT", 0, file), DOSERR_FILE_NOT_FOUND);
    inside.write("later.txt", "later");  // another program writes into the directory
    EXPECT_EQ(readAll(*drive, "\\LATER.TXT"), "later");
    std::filesystem::remove(inside / "later.txt");
    EXPECT_EQ(readAll(*drive, "\\LATER.TXT"), "<missing>");
    std::filesystem::rename(inside / "OWN.TXT", inside / "renamed.txt");
    EXPECT_EQ(readAll(*drive, "\\OWN.TXT"), "<missing>");
    // The file was created without any bytes, so the empty string means found and empty, in
    // contrast to the "<missing>" of its former name.
    EXPECT_EQ(readAll(*drive, "\\RENAMED.TXT"), "");
}

TEST_F(HostDrive, LinksAndSpecialFilesNeverLeadOutOfTheDrive) {
    outer.write("secret.txt", "secret");
    outer.write("outdir/deep.txt", "deep");
    inside.write("real.txt", "real");
    ASSERT_EQ(::symlink((outer / "secret.txt").c_str(), (inside / "OUT.TXT").c_str()), 0);
    ASSERT_EQ(::symlink((outer / "outdir").c_str(), (inside / "outdir").c_str()), 0);
    // Leads to the directory that contains the drive's root, so following it would climb out at
    // the top.
    ASSERT_EQ(::symlink("../", (inside / "up").c_str()), 0);
    // The one link that stays within the drive. It is relative and its target is a plain file, so
    // it shows up as an ordinary file.
    ASSERT_EQ(::symlink("real.txt", (inside / "in.txt").c_str()), 0);
    // Points to itself and can never be resolved; the lookup has to give up with an error instead
    // of going round.
    ASSERT_EQ(::symlink("loop", (inside / "loop").c_str()), 0);
    // Opening a pipe for reading normally blocks until a writer comes, so the read of FIFO below
    // would hang if the drive opened it like a file.
    ASSERT_EQ(::mkfifo((inside / "fifo").c_str(), 0600), 0);
    auto drive = makeDrive();
    const std::vector<std::string> listed = names(*drive, "\\");
    // Of the seven entries on the host just two are shown: the plain file and the link to it. The
    // links out, the loop and the pipe are left out without making the listing fail.
    EXPECT_EQ(listed, (std::vector<std::string>{"IN.TXT", "REAL.TXT"}));
    EXPECT_EQ(readAll(*drive, "\\IN.TXT"), "real");
    EXPECT_EQ(readAll(*drive, "\\OUT.TXT"), "<missing>");
    EXPECT_EQ(readAll(*drive, "\\OUTDIR\\DEEP.TXT"), "<missing>");
    EXPECT_EQ(readAll(*drive, "\\UP\\SECRET.TXT"), "<missing>");
    EXPECT_EQ(readAll(*drive, "\\FIFO"), "<missing>");
    // Nothing is created through a link that leads out, nor over a host name DOS does not show.
    std::unique_ptr<DriveFile> file;
    // The create allows an existing file and would truncate it. Had it followed the link, the file
    // outside would now be empty, which the read of secret.txt below would reveal.
    EXPECT_NE(drive->create("\\OUT.TXT", 0, false, file), DOSERR_NONE);
    EXPECT_NE(drive->create("\\OUTDIR\\NEW.TXT", 0, false, file), DOSERR_NONE);
    EXPECT_EQ(outer.read("secret.txt"), "secret");
    EXPECT_FALSE(std::filesystem::exists(outer / "outdir" / "NEW.TXT"));
    // A plain host rename would simply replace the link. The drive must refuse, although its own
    // listing shows no OUT.TXT.
    EXPECT_NE(drive->rename("\\REAL.TXT", "\\OUT.TXT"), DOSERR_NONE);
    EXPECT_EQ(outer.read("secret.txt"), "secret");
}

// Checking a path first and opening it afterwards leaves a gap in which the file can become a
// link. This test keeps exchanging the two while it opens the name again and again.
TEST_F(HostDrive, AFileSwappedForALinkOutWhileOpeningNeverShowsOutsideBytes) {
    outer.write("secret.txt", "secret");
    inside.write("swap.txt", "inside");
    auto drive = makeDrive();
    int read = 0;
    {
        orva::dos::testing::LinkSwapper swapper(inside / "swap.txt", outer / "secret.txt");
        // Opens that hit the link count as misses, so the loop allows up to 100000 attempts but
        // ends after 2000 successful reads.
        for (int i = 0; i < 100000 && read < 2000; ++i) {
            const std::string data = readAll(*drive, "\\SWAP.TXT");
            if (data == "<missing>") continue;
            ++read;
            // An empty result is accepted beside the full text; what must not appear is a single
            // byte from outside.
            ASSERT_TRUE(data == "inside" || data.empty()) << "open " << i << ": " << data;
        }
    }
    // Without this check the test would also pass if every open had failed and no contents were
    // ever compared.
    EXPECT_GT(read, 0);
}

// The second argument of seek is the DOS origin: 0 from the start, 1 from the current position, 2
// from the end. The position that results comes back in the third.
TEST_F(HostDrive, ReadWriteSeekAndTruncate) {
    auto drive = makeDrive();
    std::unique_ptr<DriveFile> file;
    ASSERT_EQ(drive->create("\\DATA.BIN", 0, false, file), DOSERR_NONE);
    DWORD done = 0, position = 0;
    ASSERT_EQ(file->write("hello world", 11, done), DOSERR_NONE);
    EXPECT_EQ(done, 11u);
    EXPECT_EQ(file->seek(0, 2, position), DOSERR_NONE);
    EXPECT_EQ(position, 11u);
    // Relative moves may go backwards: 11 - 6 = 5. The same move again would end at -1, before the
    // start of the file, and is refused with a seek error.
    EXPECT_EQ(file->seek(-6, 1, position), DOSERR_NONE);
    EXPECT_EQ(position, 5u);
    EXPECT_EQ(file->seek(-6, 1, position), DOSERR_SEEK);
    // A write of no bytes cuts the file at the position.
    EXPECT_EQ(file->seek(5, 0, position), DOSERR_NONE);
    ASSERT_EQ(file->write("", 0, done), DOSERR_NONE);
    EXPECT_EQ(file->size(), 5u);
    char buffer[16] = {};
    EXPECT_EQ(file->seek(2, 0, position), DOSERR_NONE);
    // Asks for 16 bytes with 3 left. A short read is a success and the count tells how much came;
    // the next read, at the end, succeeds with a count of 0.
    EXPECT_EQ(file->read(buffer, sizeof buffer, done), DOSERR_NONE);
    EXPECT_EQ(std::string(buffer, done), "llo");
    EXPECT_EQ(file->read(buffer, sizeof buffer, done), DOSERR_NONE);
    EXPECT_EQ(done, 0u);
    // A seek past the end and a write there extends the file with zeros.
    EXPECT_EQ(file->seek(8, 0, position), DOSERR_NONE);
    EXPECT_EQ(file->write("!", 1, done), DOSERR_NONE);
    // Five bytes of text, three zeros for positions 5 to 7 and the one byte written at 8 make 9.
    EXPECT_EQ(file->size(), 9u);
    EXPECT_EQ(file->close(), DOSERR_NONE);
    // The length is given because the zeros inside would otherwise end the expected string after
    // "hello".
    EXPECT_EQ(inside.read("DATA.BIN"), std::string("hello\0\0\0!", 9));
    // mustNotExist refuses an existing file; a plain create truncates it.
    EXPECT_EQ(drive->create("\\DATA.BIN", 0, true, file), DOSERR_FILE_EXISTS);
    ASSERT_EQ(drive->create("\\DATA.BIN", 0, false, file), DOSERR_NONE);
    file->close();
    EXPECT_EQ(inside.read("DATA.BIN"), "");
}

TEST_F(HostDrive, FileTimesAreSessionLocalAndASetTimeSurvivesClose) {
    inside.write("old.txt");
    // 1994-06-15 16:01:01 UTC is 09:01:00 daylight time in PST8PDT (odd seconds round down).
    const struct timespec times[2] = {{771696061, 0}, {771696061, 0}};
    // Sets the access and modification times on the host before the drive looks at the file.
    ASSERT_EQ(::utimensat(AT_FDCWD, (inside / "old.txt").c_str(), times, 0), 0);
    auto drive = makeDrive();
    std::vector<DirEntry> entries;
    ASSERT_EQ(drive->list("\\", entries), DOSERR_NONE);
    ASSERT_EQ(entries.size(), 1u);
    // A DOS date packs the years since 1980, the month and the day, so 1994 is 14. The time packs
    // hours, minutes and units of two seconds; one second is half a unit and vanishes.
    const WORD june15 = WORD((14 << 9) | (6 << 5) | 15), nine01 = WORD((9 << 11) | (1 << 5));
    EXPECT_EQ(entries[0].date, june15);
    EXPECT_EQ(entries[0].time, nine01);

    std::unique_ptr<DriveFile> file;
    ASSERT_EQ(drive->open("\\OLD.TXT", 2, file), DOSERR_NONE);
    // 1990 is year 10, and the 30 seconds of 13:14:30 are stored as 15 units of two.
    const WORD jan2 = WORD((10 << 9) | (1 << 5) | 2), time = WORD((13 << 11) | (14 << 5) | 15);
    ASSERT_EQ(file->setTime(time, jan2), DOSERR_NONE);
    DWORD done = 0;
    // Writing after the time was set would normally move the host's modification time to now. The
    // time set through DOS has to win, both while the file is open and after it is closed.
    ASSERT_EQ(file->write("later", 5, done), DOSERR_NONE);
    WORD t = 0, d = 0;
    EXPECT_EQ(file->getTime(t, d), DOSERR_NONE);
    EXPECT_EQ(t, time);
    EXPECT_EQ(d, jan2);
    ASSERT_EQ(file->close(), DOSERR_NONE);
    // The same vector is used again, so the list must replace the old contents; an appended entry
    // would leave the June date in first place.
    ASSERT_EQ(drive->list("\\", entries), DOSERR_NONE);
    EXPECT_EQ(entries[0].date, jan2);
    EXPECT_EQ(entries[0].time, time);
    struct stat info {};
    ASSERT_EQ(::stat((inside / "old.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mtime, 631314870);  // 1990-01-02 13:14:30 PST is 21:14:30 UTC
}

TEST_F(HostDrive, AttributesAndTheReadOnlyRule) {
    inside.write("plain.txt", "keep");
    inside.write("locked.txt", "keep");
    inside.write("dir/inner.txt");
    ::chmod((inside / "locked.txt").c_str(), 0444);
    auto drive = makeDrive();
    BYTE attributes = 0;
    ASSERT_EQ(drive->getAttributes("\\PLAIN.TXT", attributes), DOSERR_NONE);
    // A file for which no DOS bits were ever stored reads as a plain archive file.
    EXPECT_EQ(attributes, DOSATTR_ARCHIVE);
    ASSERT_EQ(drive->getAttributes("\\LOCKED.TXT", attributes), DOSERR_NONE);
    EXPECT_EQ(attributes, DOSATTR_ARCHIVE | DOSATTR_READONLY);  // the host keeps it unwritable
    ASSERT_EQ(drive->getAttributes("\\DIR", attributes), DOSERR_NONE);
    EXPECT_EQ(attributes, DOSATTR_DIRECTORY);
    // The root has no directory entry of its own, hence no attributes to report.
    EXPECT_EQ(drive->getAttributes("\\", attributes), DOSERR_PATH_NOT_FOUND);
    // Being a directory or a label is what an entry is, not a bit that can be switched on
    // afterwards.
    EXPECT_EQ(drive->setAttributes("\\PLAIN.TXT", DOSATTR_DIRECTORY), DOSERR_ACCESS_DENIED);
    EXPECT_EQ(drive->setAttributes("\\PLAIN.TXT", DOSATTR_VOLUME), DOSERR_ACCESS_DENIED);

    ASSERT_EQ(drive->setAttributes("\\PLAIN.TXT", DOSATTR_READONLY | DOSATTR_HIDDEN | DOSATTR_SYSTEM),
              DOSERR_NONE);
    ASSERT_EQ(drive->getAttributes("\\PLAIN.TXT", attributes), DOSERR_NONE);
    // Archive was not among the bits set and is gone now: setting replaces the whole group instead
    // of adding to it.
    EXPECT_EQ(attributes, DOSATTR_READONLY | DOSATTR_HIDDEN | DOSATTR_SYSTEM);
    // The bits outlive the drive object: they are kept with the file.
    auto again = makeDrive();
    ASSERT_EQ(again->getAttributes("\\PLAIN.TXT", attributes), DOSERR_NONE);
    EXPECT_EQ(attributes, DOSATTR_READONLY | DOSATTR_HIDDEN | DOSATTR_SYSTEM);

    // The layer itself refuses to change a read-only file, whoever runs the session.
    for (const char* path : {"\\PLAIN.TXT", "\\LOCKED.TXT"}) {
        std::unique_ptr<DriveFile> file;
        // One file is read-only through its stored bits, the other through its host permissions,
        // and both must be refused alike. Host permissions alone would not do, as they do not stop
        // the superuser.
        EXPECT_EQ(drive->open(path, 1, file), DOSERR_ACCESS_DENIED) << path;
        EXPECT_EQ(drive->open(path, 2, file), DOSERR_ACCESS_DENIED) << path;
        EXPECT_EQ(drive->create(path, 0, false, file), DOSERR_ACCESS_DENIED) << path;
        EXPECT_EQ(drive->remove(path), DOSERR_ACCESS_DENIED) << path;
        EXPECT_EQ(drive->rename(path, "\\MOVED.TXT"), DOSERR_ACCESS_DENIED) << path;
        EXPECT_EQ(drive->open(path, 0, file), DOSERR_NONE) << path;
        file->close();
    }
    EXPECT_EQ(inside.read("plain.txt"), "keep");
    EXPECT_EQ(inside.read("locked.txt"), "keep");
    // Clearing read-only makes even a host-unwritable file writable again.
    ASSERT_EQ(drive->setAttributes("\\LOCKED.TXT", 0), DOSERR_NONE);
    ASSERT_EQ(drive->getAttributes("\\LOCKED.TXT", attributes), DOSERR_NONE);
    // Stored bits of 0 are an answer of their own and must not fall back to the archive default of
    // a file without any.
    EXPECT_EQ(attributes, 0);
    std::unique_ptr<DriveFile> file;
    ASSERT_EQ(drive->open("\\LOCKED.TXT", 1, file), DOSERR_NONE);
    DWORD done = 0;
    ASSERT_EQ(file->write("new", 3, done), DOSERR_NONE);
    file->close();
    // A write sets the archive bit again.
    ASSERT_EQ(drive->getAttributes("\\LOCKED.TXT", attributes), DOSERR_NONE);
    EXPECT_EQ(attributes, DOSATTR_ARCHIVE);
}

TEST_F(HostDrive, DirectoriesAndRenames) {
    inside.write("sub/a.txt", "a");
    inside.write("other.txt", "o");
    auto drive = makeDrive();
    // A name already taken is denied whether a directory or a file holds it; only a missing parent
    // is a path error.
    EXPECT_EQ(drive->makeDirectory("\\SUB"), DOSERR_ACCESS_DENIED);
    EXPECT_EQ(drive->makeDirectory("\\OTHER.TXT"), DOSERR_ACCESS_DENIED);
    EXPECT_EQ(drive->makeDirectory("\\MISSING\\NEW"), DOSERR_PATH_NOT_FOUND);
    EXPECT_EQ(drive->removeDirectory("\\SUB"), DOSERR_ACCESS_DENIED);  // not empty
    EXPECT_EQ(drive->removeDirectory("\\NONE"), DOSERR_PATH_NOT_FOUND);
    // For removing a directory, a file of that name counts as no such path, the same as a name
    // that does not exist.
    EXPECT_EQ(drive->removeDirectory("\\OTHER.TXT"), DOSERR_PATH_NOT_FOUND);
    EXPECT_EQ(drive->remove("\\SUB"), DOSERR_ACCESS_DENIED);
    EXPECT_EQ(drive->rename("\\OTHER.TXT", "\\SUB\\A.TXT"), DOSERR_ACCESS_DENIED);  // target exists
    EXPECT_EQ(drive->rename("\\NONE.TXT", "\\X.TXT"), DOSERR_FILE_NOT_FOUND);
    EXPECT_EQ(drive->rename("\\SUB", "\\SUB\\INNER"), DOSERR_ACCESS_DENIED);  // not below itself
    ASSERT_EQ(drive->rename("\\OTHER.TXT", "\\SUB\\MOVED.TXT"), DOSERR_NONE);
    EXPECT_EQ(readAll(*drive, "\\SUB\\MOVED.TXT"), "o");
    // Renaming a directory takes its contents along, including the file moved in just before. The
    // old path must stop working at once.
    ASSERT_EQ(drive->rename("\\SUB", "\\NEWSUB"), DOSERR_NONE);
    EXPECT_EQ(readAll(*drive, "\\NEWSUB\\A.TXT"), "a");
    EXPECT_EQ(readAll(*drive, "\\SUB\\A.TXT"), "<missing>");
    // Only an empty directory can be removed, so the tree is taken down from the inside out.
    ASSERT_EQ(drive->remove("\\NEWSUB\\A.TXT"), DOSERR_NONE);
    ASSERT_EQ(drive->remove("\\NEWSUB\\MOVED.TXT"), DOSERR_NONE);
    ASSERT_EQ(drive->makeDirectory("\\NEWSUB\\DEEP"), DOSERR_NONE);
    EXPECT_TRUE(std::filesystem::is_directory(inside / "NEWSUB" / "DEEP"));
    ASSERT_EQ(drive->removeDirectory("\\NEWSUB\\DEEP"), DOSERR_NONE);
    ASSERT_EQ(drive->removeDirectory("\\NEWSUB"), DOSERR_NONE);
    EXPECT_FALSE(std::filesystem::exists(inside / "NEWSUB"));
}

TEST_F(HostDrive, ReadOnlyMediumAndDiskFree) {
    inside.write("cd.txt", "cd");
    auto drive = makeDrive("", true);
    std::unique_ptr<DriveFile> file;
    // The refusal comes from the medium alone: the host directory is writable and the file carries
    // no read-only bit.
    EXPECT_EQ(drive->open("\\CD.TXT", 1, file), DOSERR_ACCESS_DENIED);
    EXPECT_EQ(drive->create("\\NEW.TXT", 0, false, file), DOSERR_ACCESS_DENIED);
    EXPECT_EQ(drive->makeDirectory("\\NEW"), DOSERR_ACCESS_DENIED);
    EXPECT_EQ(readAll(*drive, "\\CD.TXT"), "cd");
    DiskFree free;
    ASSERT_EQ(drive->diskFree(free), DOSERR_NONE);
    // Nothing can be written to such a medium, so it reports no free space whatever the host has
    // left.
    EXPECT_EQ(free.freeClusters, 0);
    auto writable = makeDrive();
    ASSERT_EQ(writable->diskFree(free), DOSERR_NONE);
    // 64 sectors of 512 bytes make clusters of 32768 bytes.
    EXPECT_EQ(free.sectorsPerCluster, 64);
    EXPECT_EQ(free.bytesPerSector, 512);
    EXPECT_GT(free.totalClusters, 0);
    EXPECT_LE(free.freeClusters, free.totalClusters);
}

// A host path that does not exist is no reason for the constructor to fail. The drive is there, as
// a drive with no disk in it, and each access reports an error.
TEST_F(HostDrive, MissingHostDirectoryIsADriveWithoutDisk) {
    orva::kernel::DriveConfig config;
    config.hostPath = outer / "not-there";
    HostDirectoryDrive drive(config, {});
    EXPECT_FALSE(drive.hasDisk());
    std::vector<DirEntry> entries;
    EXPECT_NE(drive.list("\\", entries), DOSERR_NONE);
}

TEST_F(HostDrive, StampChangesWithEveryWrite) {
    inside.write("win.ini", "[windows]\n");
    auto drive = makeDrive();
    FileStamp before, after;
    ASSERT_EQ(drive->stamp("\\WIN.INI", before), DOSERR_NONE);
    EXPECT_EQ(before.size, 10u);
    // Leaves the access time alone and moves the modification time on by one nanosecond, splitting
    // the stamp's nanosecond count into whole seconds and the rest. A stamp that rounded the time
    // would miss the change.
    const struct timespec times[2] = {{0, UTIME_OMIT},
                                      {before.modified / 1000000000, before.modified % 1000000000 + 1}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (inside / "win.ini").c_str(), times, 0), 0);
    ASSERT_EQ(drive->stamp("\\WIN.INI", after), DOSERR_NONE);
    EXPECT_NE(before, after);  // a nanosecond apart, same size
    EXPECT_EQ(drive->stamp("\\NONE.INI", after), DOSERR_FILE_NOT_FOUND);
}

TEST_F(HostDrive, AttributesGoToTheStoreOutsideTheDriveWhenAsked) {
    inside.write("sub/file.txt");
    // The test does not create the dos directory, so saving the attributes has to make it.
    const auto storeFile = outer / "dos/attributes-C.txt";
    auto make = [&] {
        orva::kernel::DriveConfig config;
        config.hostPath = inside.path();
        HostDirectoryDrive::Options options;
        options.attributeFile = storeFile;
        options.attributesInStore = true;
        return std::make_unique<HostDirectoryDrive>(config, options);
    };
    auto drive = make();
    ASSERT_EQ(drive->setAttributes("\\SUB\\FILE.TXT", DOSATTR_HIDDEN | DOSATTR_SYSTEM), DOSERR_NONE);
    char value = 0;
    // A negative result means the attribute could not be read from the file, which is what is
    // wanted here: the bits went to the store instead.
    EXPECT_LT(::getxattr((inside / "sub/file.txt").c_str(), "user.dos.attrib", &value, 1), 0);
    EXPECT_TRUE(std::filesystem::exists(storeFile));
    ASSERT_EQ(drive->rename("\\SUB", "\\MOVED"), DOSERR_NONE);
    // The first drive still exists at this point, so the bits and the renamed path must already be
    // in the store file and cannot wait for its destructor.
    auto again = make();
    BYTE attributes = 0;
    ASSERT_EQ(again->getAttributes("\\MOVED\\FILE.TXT", attributes), DOSERR_NONE);
    EXPECT_EQ(attributes, DOSATTR_HIDDEN | DOSATTR_SYSTEM);
    ASSERT_EQ(again->remove("\\MOVED\\FILE.TXT"), DOSERR_NONE);
    std::unique_ptr<DriveFile> file;
    ASSERT_EQ(again->create("\\MOVED\\FILE.TXT", 0, true, file), DOSERR_NONE);
    file->close();
    ASSERT_EQ(again->getAttributes("\\MOVED\\FILE.TXT", attributes), DOSERR_NONE);
    EXPECT_EQ(attributes, DOSATTR_ARCHIVE);  // a new file does not inherit the bits of the deleted one
    // Nothing of the store is inside the drive.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(inside.path()))
        EXPECT_EQ(entry.path().filename().string().find("attributes"), std::string::npos);
}

TEST(AttributeStore, KeepsBitsInItsFileAndMovesThemWithADirectory) {
    ScratchDirectory prefix;
    const auto file = prefix / "dos/attributes-C.txt";
    {
        // The inner block destroys this store before a second one reads the file, so what is found
        // below can only have come from disk.
        AttributeStore store(file);
        store.set("a.txt", DOSATTR_HIDDEN);
        store.set("dir/b.txt", DOSATTR_SYSTEM);
        store.set("dir/sub/c.txt", DOSATTR_READONLY);
        store.set("dirx/d.txt", DOSATTR_ARCHIVE);
        // Keys are paths relative to the drive. Moving a directory changes the start of every key
        // below it, at any depth: dir/sub/c.txt becomes moved/sub/c.txt.
        store.rename("dir", "moved");
        store.remove("a.txt");
    }
    AttributeStore reread(file);
    BYTE value = 0;
    EXPECT_FALSE(reread.get("a.txt", value));
    EXPECT_FALSE(reread.get("dir/b.txt", value));
    ASSERT_TRUE(reread.get("moved/b.txt", value));
    EXPECT_EQ(value, DOSATTR_SYSTEM);
    ASSERT_TRUE(reread.get("moved/sub/c.txt", value));
    EXPECT_EQ(value, DOSATTR_READONLY);
    ASSERT_TRUE(reread.get("dirx/d.txt", value));  // a sibling with the same start stays
    EXPECT_EQ(value, DOSATTR_ARCHIVE);
}

}  // namespace
