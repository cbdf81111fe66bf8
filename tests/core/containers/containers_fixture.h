// What the container tests share: a fixture that checks every test gives back all its memory, and readers
// of container contents.
#ifndef ORVA_TESTS_CORE_CONTAINERS_FIXTURE_H
#define ORVA_TESTS_CORE_CONTAINERS_FIXTURE_H

#include <gtest/gtest.h>
#include <orvacore.h>
#include <orvaomem.h>
#include <session_test.h>

#include <cstring>
#include <string>
#include <vector>

#include "array_internal.h"

// Container blocks come from the memory manager, whose blocks belong to a session: each case has its own.
class Containers : public orva::test::SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        OmemTestClearFaults();
        blocksBefore_ = OmemTestLiveBlocks();
    }
    void TearDown() override {
        OmemTestClearFaults();
        EXPECT_EQ(OmemTestLiveBlocks(), blocksBefore_) << "memory blocks leaked";
        SessionTest::TearDown();
    }

  private:
    DWORD blocksBefore_ = 0;
};

// The header fields that no getter shows.
inline WORD capacityOf(HORVAARRAY a) {
    return orva::containers::headerOf(a)->capacity;
}
inline BYTE growthStepOf(HORVAARRAY a) {
    return orva::containers::headerOf(a)->growthStep;
}
inline BYTE flagsOf(HORVAARRAY a) {
    return orva::containers::headerOf(a)->flags;
}

// An array of 4-byte elements holding the values, in order, unsorted.
inline HORVAARRAY makeDwordArray(const std::vector<DWORD>& values) {
    HORVAARRAY a = ORVAARRAYCREATE(sizeof(DWORD), FALSE);
    if (a != nullptr && !values.empty()) ORVAARRAYADD(a, values.data(), static_cast<WORD>(values.size()));
    return a;
}

inline std::vector<DWORD> dwordsOf(HORVAARRAY a) {
    std::vector<DWORD> values(ORVAARRAYGETCOUNT(a));
    if (!values.empty()) ORVAARRAYGET(a, 0, values.data(), static_cast<WORD>(values.size()));
    return values;
}

// The strings of a string list, read back through its get.
inline std::vector<std::string> stringsOf(HORVASTRINGLIST list) {
    std::vector<std::string> strings;
    for (WORD i = 0; i < ORVASTRINGLISTGETCOUNT(list); ++i) {
        std::string text(ORVASTRINGLISTGETLENGTH(list, i) + 1, '\0');
        ORVASTRINGLISTGET(list, i, text.data(), static_cast<WORD>(text.size()));
        text.resize(text.size() - 1);
        strings.push_back(text);
    }
    return strings;
}

inline HORVASTRINGLIST makeStringList(const std::vector<std::string>& strings) {
    HORVASTRINGLIST list = ORVASTRINGLISTCREATE(FALSE);
    for (const std::string& s : strings)
        ORVASTRINGLISTADD(list, s.c_str());
    return list;
}

#endif  // ORVA_TESTS_CORE_CONTAINERS_FIXTURE_H
