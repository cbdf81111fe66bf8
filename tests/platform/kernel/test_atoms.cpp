// Atom tables: case-insensitive names, reference counts, integer atoms, name lengths, local tables per task.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "kernel/atoms.h"
#include "session_test.h"

namespace {

class AtomTest : public orva::test::SessionTest {};

// The global and the local functions behave alike; each case runs on both.
struct Table {
    const char* name;
    ATOM (*add)(LPCSTR);
    ATOM (*find)(LPCSTR);
    ATOM (*remove)(ATOM);
    UINT (*getName)(ATOM, LPSTR, int);
};
const Table kTables[] = {
    {"global", &GlobalAddAtom, &GlobalFindAtom, &GlobalDeleteAtom, &GlobalGetAtomName},
    {"local", &AddAtom, &FindAtom, &DeleteAtom, &GetAtomName},
};

std::string nameOf(const Table& t, ATOM atom) {
    // The longest atom name is 255 characters, so 300 bytes hold it with its NUL.
    char buffer[300];
    const UINT length = t.getName(atom, buffer, sizeof buffer);
    return std::string(buffer, length);
}

TEST_F(AtomTest, NamesCompareWithoutCaseAndKeepTheFirstSpelling) {
    for (const Table& t : kTables) {
        SCOPED_TRACE(t.name);
        const ATOM atom = t.add("ORVAWindowData");
        // Named atoms start at 0xC000; lower values are integer atoms.
        EXPECT_GE(atom, 0xC000);
        EXPECT_EQ(t.add("orvawindowdata"), atom);
        EXPECT_EQ(t.find("ORVAWINDOWDATA"), atom);
        EXPECT_EQ(nameOf(t, atom), "ORVAWindowData");
        // Accented letters of the Windows character set fold too.
        const ATOM accented = t.add("Caf\xE9");
        // In this character set 0xE9 and 0xC9 are the small and capital form of one accented
        // letter.
        EXPECT_EQ(t.find("CAF\xC9"), accented);
        EXPECT_NE(accented, atom);
        EXPECT_EQ(t.find("Caf\xF7"), 0);  // the division sign is no letter
    }
}

TEST_F(AtomTest, EachAddNeedsADeleteBeforeTheAtomGoes) {
    for (const Table& t : kTables) {
        SCOPED_TRACE(t.name);
        const ATOM atom = t.add("counted");
        // The other spelling finds the same atom and raises its count to 2, so the first delete
        // leaves it in place and the second removes it.
        t.add("COUNTED");
        // Delete returns 0 for success and the atom itself for failure.
        EXPECT_EQ(t.remove(atom), 0);
        EXPECT_EQ(t.find("counted"), atom);
        EXPECT_EQ(t.remove(atom), 0);
        EXPECT_EQ(t.find("counted"), 0);
        EXPECT_EQ(t.remove(atom), atom);  // no longer there
        EXPECT_EQ(t.getName(atom, nullptr, 0), 0u);
        // The buffer starts non-empty, so the empty string below proves that a failed lookup still
        // writes the NUL.
        char buffer[8] = "x";
        EXPECT_EQ(t.getName(atom, buffer, sizeof buffer), 0u);
        EXPECT_STREQ(buffer, "");
    }
}

TEST_F(AtomTest, IntegerAtomsStandForThemselves) {
    struct Case {
        LPCSTR name;
        ATOM atom;
    };
    // Valid integer atoms run from 1 to 0xBFFF, which is 49151. 49152 is 0xC000, where names
    // begin, and is refused, as is 0. Leading zeros do not count, and a number too long for an
    // integer must not wrap round to a valid one.
    const Case cases[] = {
        {"#1234", 1234},        {"#00042", 42}, {MAKEINTATOM(0x8002), 0x8002}, {"#49151", 0xBFFF},
        {"#49152", 0},          {"#0", 0},      {MAKEINTATOM(0), 0},           {MAKEINTATOM(0xC000), 0},
        {"#99999999999999", 0},
    };
    for (const Table& t : kTables) {
        for (const Case& c : cases) {
            EXPECT_EQ(t.add(c.name), c.atom) << t.name;
            EXPECT_EQ(t.find(c.name), c.atom) << t.name;
        }
        EXPECT_EQ(nameOf(t, 1234), "#1234");
        // Deleting an integer atom reports success but changes nothing, since it has no entry to
        // count down.
        EXPECT_EQ(t.remove(1234), 0);
        EXPECT_EQ(nameOf(t, 1234), "#1234");  // integer atoms never go
        // "#" followed by anything but digits is an ordinary name.
        const ATOM named = t.add("#12a");
        EXPECT_GE(named, 0xC000);
        EXPECT_EQ(nameOf(t, named), "#12a");
        EXPECT_GE(t.add("#"), 0xC000);
    }
}

TEST_F(AtomTest, NamesAreOneToTwoHundredFiftyFiveCharacters) {
    const std::string longest(255, 'n');
    for (const Table& t : kTables) {
        SCOPED_TRACE(t.name);
        const ATOM atom = t.add(longest.c_str());
        ASSERT_NE(atom, 0);
        EXPECT_EQ(nameOf(t, atom), longest);
        // At 256 characters a name is refused outright and not cut to 255, or the longest one
        // would be found here.
        EXPECT_EQ(t.add((longest + "n").c_str()), 0);
        EXPECT_EQ(t.find((longest + "n").c_str()), 0);
        EXPECT_EQ(t.add(""), 0);
        // A short buffer gets as much as fits and a NUL.
        char small[6];
        // Six bytes hold five characters and the NUL, and the returned length leaves the NUL out.
        EXPECT_EQ(t.getName(atom, small, sizeof small), 5u);
        EXPECT_STREQ(small, "nnnnn");
        EXPECT_EQ(t.getName(atom, small, 1), 0u);
        EXPECT_STREQ(small, "");
    }
}

TEST_F(AtomTest, GlobalAtomsAreSharedAndLocalOnesBelongToTheirTask) {
    const ATOM global = GlobalAddAtom("shared name");
    const ATOM local = AddAtom("local name");
    // Both start with the opposite of what is expected, so the checks fail if the task never runs.
    ATOM seenGlobal = 0;
    ATOM seenLocal = 1;
    // The body writes to these variables by reference, so it must have finished when startTask
    // returns, since they are checked straight after.
    startTask("other", [&] {
        EXPECT_TRUE(InitAtomTable(37));
        seenGlobal = GlobalFindAtom("SHARED NAME");
        seenLocal = FindAtom("local name");
        EXPECT_NE(AddAtom("the other's local"), 0);
        return 0;
    });
    EXPECT_EQ(seenGlobal, global);
    EXPECT_EQ(seenLocal, 0);
    // Back in the first task, whose table has neither gained the other's name nor lost its own.
    EXPECT_EQ(FindAtom("the other's local"), 0);
    EXPECT_EQ(FindAtom("local name"), local);
    EXPECT_FALSE(InitAtomTable(0));
}

TEST_F(AtomTest, FreedValuesAreNotHandedOutAgainAtOnce) {
    const ATOM first = GlobalAddAtom("first");
    GlobalDeleteAtom(first);
    const ATOM second = GlobalAddAtom("second");
    // A program still holding the freed value must not find it naming something else.
    EXPECT_NE(second, first);
    // Taken while the second atom exists and compared by difference, so other atoms in the table
    // do not matter.
    const size_t count = orva::kernel::globalAtomCount();
    GlobalDeleteAtom(second);
    EXPECT_EQ(orva::kernel::globalAtomCount(), count - 1);
}

}  // namespace
