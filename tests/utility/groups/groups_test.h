// Sessions for the groups area's tests: INI settings written before the library starts (it reads its
// settings once), group files made with the group codec, and item lists read back as records.
#ifndef ORVA_TESTS_UTILITY_GROUPS_GROUPS_TEST_H
#define ORVA_TESTS_UTILITY_GROUPS_GROUPS_TEST_H

#include <formats/grp.h>
#include <gtest/gtest.h>
#include <orva2.h>

#include <string>
#include <vector>

#include "driver.h"

namespace orva::test {

class GroupsTest : public DesktopTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Sets machine.ini's value and opens the session again, with the library started.
    void restartWithMachineValue(const std::string& section, const std::string& key,
                                 const std::string& value);
    // Writes a group as a Program Manager group file at the DOS path ("C:\\WINDOWS\\TEST.GRP").
    void writeGroupFile(const std::string& dosPath, const formats::Group& group);
    // A visible top-level window of the test's task, for the instance of icons and as the caller.
    HWND callerWindow();

  private:
    bool started_ = false;
    HWND caller_ = 0;
};

// A group item as Program Manager stores it.
formats::GroupItem makeGroupItem(const std::string& name, const std::string& command,
                                 const std::string& directory = "", int16_t x = 0, int16_t y = 0);
// The items of a list, in list order.
std::vector<TAGORVAGROUPITEM> itemsOf(HORVABUFFERLIST items);
// An icon's bits as the display's device bitmaps hold them: 32 x 32, AND mask 128 bytes, XOR 512.
void fillIconBits(formats::GroupItem& item, uint8_t andByte, uint8_t xorByte);

}  // namespace orva::test

#endif
