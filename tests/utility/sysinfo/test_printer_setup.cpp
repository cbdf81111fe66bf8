// The "Printer Setup" dialog over WIN.INI [devices]: one entry per printer and port, a printer on port
// None that OK refuses but Setup hands to its driver, and what OK and Cancel leave in [windows] device.
#include <memory>

#include "dialog_driver.h"
#include "gdi/gdi_internal.h"
#include "sysinfo_test.h"

namespace orva::test {
namespace {

// Runs the printer dialog from steps that are queued before the modal call and carried out while
// it is open. run() fills a request and opens the dialog; afterwards the tests compare what the
// steps collected, the driver calls that gdi recorded and the device entry in WIN.INI. The dialog
// driver is made after the library starts and dropped before the session ends.
constexpr int kList = 901, kSetup = 902;
constexpr const char* kCaption = "Printer Setup";

class PrinterSetupTest : public SysinfoTest {
  protected:
    void SetUp() override {
        SysinfoTest::SetUp();
        dialogs_ = std::make_unique<DialogDriver>();
    }
    void TearDown() override {
        dialogs_.reset();
        SysinfoTest::TearDown();
    }
    // The defaults make a request that is accepted; a test passes another size or a nonzero
    // reserved word to have it refused.
    BOOL run(WORD size = sizeof(ORVAPRINTERSETUPREQUEST), WORD reserved = 0) {
        ORVAPRINTERSETUPREQUEST request{size, reserved, {0, 0}, 0, {0, 0, 0}};
        return ORVAPRINTERSETUPDIALOGBOX(&request);
    }
    std::unique_ptr<DialogDriver> dialogs_;
};

TEST_F(PrinterSetupTest, RefusesBadRequests) {
    EXPECT_FALSE(ORVAPRINTERSETUPDIALOGBOX(nullptr));
    EXPECT_FALSE(run(15));
    EXPECT_FALSE(run(16, 1));
    // A refused request has to fail before a dialog appears.
    EXPECT_TRUE(dialogs_->seen().empty());
}

TEST_F(PrinterSetupTest, APrinterOnNoneCannotBeChosenButCanBeSetUp) {
    std::vector<std::string> entries;
    std::string selected;
    // Both flags start as the opposite of what is expected, so a step that never ran fails the
    // test.
    bool okOnNone = true, setupOnNone = false;
    dialogs_->onDialog(kCaption)
        .inspect([&](HWND dialog) {
            const HWND list = GetDlgItem(dialog, kList);
            char text[260];
            // The list is read before anything is chosen, so the selection found below is the
            // dialog's own.
            for (int i = 0; i < int(SendMessage(list, LB_GETCOUNT, 0, 0)); ++i) {
                SendMessage(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
                entries.push_back(text);
            }
            SendMessage(list, LB_GETTEXT, WPARAM(SendMessage(list, LB_GETCURSEL, 0, 0)),
                        reinterpret_cast<LPARAM>(text));
            selected = text;
            saveWindow(dialog, "printer_setup");
        })
        .chooseItem(kList, "Draft Printer On None")
        .inspect([&](HWND dialog) {
            okOnNone = IsWindowEnabled(GetDlgItem(dialog, IDOK));
            setupOnNone = IsWindowEnabled(GetDlgItem(dialog, kSetup));
        })
        .pressButton(kSetup)
        .chooseItem(kList, "Draft Printer On FILE:")
        .pressButton(IDOK);
    EXPECT_TRUE(run());
    EXPECT_EQ(entries, (std::vector<std::string>{"Draft Printer On FILE:", "Draft Printer On None",
                                                 "Page Printer On LPT1:"}));
    EXPECT_EQ(selected, "Page Printer On LPT1:");  // the default printer
    EXPECT_FALSE(okOnNone);
    EXPECT_TRUE(setupOnNone);
    const auto calls = gdi::deviceModeCalls();
    ASSERT_EQ(calls.size(), 1u);
    // The entry "Draft Printer On None" reaches the driver split into the device and the port.
    EXPECT_EQ(calls[0].device, "Draft Printer");
    EXPECT_EQ(calls[0].port, "None");
    EXPECT_EQ(winIni("windows", "device"), "Draft Printer,ORVAPRN,FILE:");
    EXPECT_TRUE(dialogs_->failures().empty());
}

TEST_F(PrinterSetupTest, CancelPutsBackTheDefaultPrinter) {
    dialogs_->onDialog(kCaption)
        .chooseItem(kList, "Draft Printer On FILE:")
        .pressButton(kSetup)
        .pressButton(IDCANCEL);
    // The result is TRUE after Cancel as after OK, so only the WIN.INI entry tells them apart.
    EXPECT_TRUE(run());
    EXPECT_EQ(winIni("windows", "device"), "Page Printer,ORVAPRN,LPT1:");
    ASSERT_EQ(gdi::deviceModeCalls().size(), 1u);
    EXPECT_EQ(gdi::deviceModeCalls()[0].port, "FILE:");
}

}  // namespace
}  // namespace orva::test
