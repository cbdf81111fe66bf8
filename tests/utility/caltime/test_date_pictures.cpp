// Windows date pictures and time settings turned into the calendar time's directives.
#include <gtest/gtest.h>

#include "../../../utility/caltime/intl_formats.h"

namespace orva::test {
namespace {

using utility::datePictureFormat;
using utility::timeFormat;

TEST(DatePictures, PicturesBecomeDirectives) {
    const struct {
        const char* picture;
        const char* format;
    } cases[] = {
        {"M/d/yy", "%m/%d/%y"},
        {"dddd, MMMM d, yyyy", "%lW, %lM %d, %ly"},
        {"MM-dd-yyyy", "%lm-%ld-%ly"},
        {"ddd d MMM yyy", "%W %d %M %y"},
        {"y", "%y"},
        {"w W", "%W %W"},
        {"ww", "%lW"},
        {"Gn", "%J%j"},
        {"GGn", "%j"},  // two G stand for nothing
        {"GGGG", "%lJ"},
        {"'Week' w", "Week %W"},  // quoted text is literal, letters too
        {"d 'of' MMMM", "%d of %lM"},
        {"''d", "%d"},           // an empty quotation
        {"d 'open", "%d open"},  // a quotation that never closes runs to the end
        {"d%", "%d%%"},          // a percent sign stays text
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(datePictureFormat(c.picture, 30), c.format) << c.picture;
}

TEST(DatePictures, AResultBeyondTheRoomIsEmpty) {
    EXPECT_EQ(datePictureFormat("dddd, MMMM d, yyyy", 16), "%lW, %lM %d, %ly");
    EXPECT_EQ(datePictureFormat("dddd, MMMM d, yyyy", 15), "");
    EXPECT_EQ(datePictureFormat("M/d/yy", 8), "%m/%d/%y");
    EXPECT_EQ(datePictureFormat("M/d/yy", 7), "");
    EXPECT_EQ(datePictureFormat("'abcdefgh'", 7), "");
}

TEST(DatePictures, TimeFormats) {
    EXPECT_EQ(timeFormat(false, false, ':', false), "%h:%ln");
    EXPECT_EQ(timeFormat(false, false, ':', true), "%h:%ln:%ls");
    EXPECT_EQ(timeFormat(true, true, '.', true), "%lH.%ln.%ls");
    EXPECT_EQ(timeFormat(false, true, '%', false), "%H%%%ln");
}

}  // namespace
}  // namespace orva::test
