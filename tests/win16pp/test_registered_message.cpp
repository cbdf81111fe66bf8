// Registered message names cached at their use site stay right from one session of the process to the next.
#include <windows.h>

#include <gtest/gtest.h>

#include <win16pp/registered_message.h>

#include "session_test.h"

namespace {

class RegisteredMessages : public orva::test::SessionTest {};

// One use site, as a program has it: the cache outlives the session it was filled in.
UINT applicationMessage() {
    static win16pp::RegisteredMessage message("W16ApplicationMessage");
    return message.id();
}

std::string atomName(UINT number) {
    char buffer[64] = "";
    GlobalGetAtomName(ATOM(number), buffer, sizeof buffer);
    return buffer;
}

TEST_F(RegisteredMessages, TheNumberIsTheSessionsRegistration) {
    const UINT id = applicationMessage();
    EXPECT_GE(id, 0xC000u);
    EXPECT_EQ(applicationMessage(), id);
    EXPECT_EQ(RegisterWindowMessage("w16applicationmessage"), id) << "names are case-insensitive";
    EXPECT_EQ(atomName(id), "W16ApplicationMessage");
}

TEST_F(RegisteredMessages, ANumberCachedInAnEarlierSessionIsNotReused) {
    const UINT first = applicationMessage();
    ASSERT_NE(first, 0u);
    reopenSession([](const std::filesystem::path&) {});
    // The new session hands the old number to another name first.
    const ATOM other = GlobalAddAtom("W16SomethingElse");
    ASSERT_EQ(UINT(other), first) << "fresh atom tables give out the same first number";
    const UINT second = applicationMessage();
    EXPECT_NE(second, first);
    EXPECT_EQ(atomName(second), "W16ApplicationMessage");
    EXPECT_EQ(RegisterWindowMessage("W16ApplicationMessage"), second);
}

TEST_F(RegisteredMessages, ANameThatCannotBeRegisteredHasNoNumber) {
    win16pp::RegisteredMessage empty("");
    EXPECT_EQ(empty.id(), 0u);
}

}  // namespace
