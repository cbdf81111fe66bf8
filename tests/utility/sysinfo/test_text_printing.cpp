// Text files on the default printer: the output lines the driver's journal records (tabs, word wrap,
// the character limit, form feeds, lines per page), the "Printing" box and its Cancel, printer faults, and
// the printed page as its PDF shows it.
#include <cstdlib>
#include <memory>

#include "gdi/gdi_internal.h"
#include "msgbox_driver.h"
#include "sysinfo_test.h"

namespace orva::test {
namespace {

using gdi::PrintedDocument;

// Prints files with PRINTTEXTFILE and compares the strings that the printer driver recorded, page
// by page or as one list. print() writes the text to one fixed file and prints that;
// lastDocument() and printedLines() then look at the newest recorded document. useColumns() turns
// a number of characters into a page width, so the wrapping tests can count in characters. It
// reopens the session, so those tests call it before they print.
constexpr const char* kDocument = "C:\\TEMP\\DOC.TXT";

class TextPrintingTest : public SysinfoTest {
  protected:
    void SetUp() override {
        SysinfoTest::SetUp();
        boxes_ = std::make_unique<MessageBoxDriver>();
    }
    void TearDown() override {
        // A test's hook may refer to its local variables, which are gone by now, so it is removed
        // before the session closes.
        gdi::onPrinterText(nullptr);
        boxes_.reset();
        SysinfoTest::TearDown();
    }
    // Makes the printer's page exactly `columns` characters of Courier wide.
    void useColumns(int columns) {
        boxes_.reset();
        // The font has to be in force before it is measured, so the machine is changed twice:
        // here, and again for the width.
        setMachineValue("printer", "Font", "Courier");
        const HDC dc = CreateDC("ORVAPRN", "Page Printer", "LPT1:", nullptr);
        TEXTMETRIC metrics{};
        GetTextMetrics(dc, &metrics);
        DeleteDC(dc);
        ASSERT_GT(metrics.tmMaxCharWidth, 0);
        // For example, 100 columns of characters 60 units wide need a page of 6000.
        setMachineValue("printer", "Width", std::to_string(columns * metrics.tmMaxCharWidth));
        restartLibrary();
        boxes_ = std::make_unique<MessageBoxDriver>();
    }
    // Prints the text as a file; the result of PRINTTEXTFILE.
    BOOL print(const std::string& text, int tabWidth = 8, BOOL wordWrap = TRUE) {
        writeDriveFile("TEMP\\DOC.TXT", text);
        // Without a title of its own the document is named after the file.
        return PRINTTEXTFILE(0, kDocument, nullptr, tabWidth, wordWrap);
    }
    static PrintedDocument lastDocument() {
        // With nothing printed the result is an empty document, on which the tests' checks fail in
        // the ordinary way.
        const auto documents = gdi::printedDocuments();
        return documents.empty() ? PrintedDocument{} : documents.back();
    }
    // The strings of every page of the last document, in order.
    static std::vector<std::string> printedLines() {
        std::vector<std::string> lines;
        // The loop runs over a member of the returned document, which keeps that temporary alive
        // until the loop ends.
        for (const auto& page : lastDocument().pages)
            for (const auto& text : page)
                lines.push_back(text.text);
        return lines;
    }

    std::unique_ptr<MessageBoxDriver> boxes_;
};

TEST_F(TextPrintingTest, TabsGoToTheNextMultipleOfTheTabWidth) {
    struct Case {
        int tabWidth;
        std::string expected;
    };
    // After "abc" the column is 3. Width 8 adds 5 spaces and width 4 adds one. With width 3 the
    // column is already a stop, so the tab goes on to the next, at 6. Width 0 drops the tab.
    for (const Case& c : {Case{8, "abc     x"}, Case{4, "abc x"}, Case{3, "abc   x"}, Case{0, "abcx"}}) {
        ASSERT_TRUE(print("abc\tx", c.tabWidth));
        EXPECT_EQ(printedLines(), std::vector<std::string>{c.expected}) << c.tabWidth;
    }
    const PrintedDocument document = lastDocument();
    EXPECT_EQ(document.title, "DOC.TXT");  // the name without its directory
    EXPECT_TRUE(document.ended);
}

TEST_F(TextPrintingTest, LineEndsAndFormFeeds) {
    // CR LF, a lone CR and a lone LF each end one line, so the pair after "four" gives one empty
    // line.
    ASSERT_TRUE(print("one\r\ntwo\rthree\nfour\r\n\r\nsix\fseven\r\n\f"));
    const PrintedDocument document = lastDocument();
    ASSERT_EQ(document.pages.size(),
              2u);  // each form feed ends a page; the empty page after it is not printed
    std::vector<std::string> first;
    for (const auto& text : document.pages[0])
        first.push_back(text.text);
    EXPECT_EQ(first, (std::vector<std::string>{"one", "two", "three", "four", ""}));  // "six" was dropped
    ASSERT_EQ(document.pages[1].size(), 1u);
    EXPECT_EQ(document.pages[1][0].text, "seven");
    // The position starts again at the top of each page.
    EXPECT_EQ(document.pages[1][0].y, 0);
    // Lines follow each other by the font's height and leading, from the left edge.
    const int height = document.pages[0][1].y - document.pages[0][0].y;
    EXPECT_GT(height, 0);
    for (size_t i = 0; i < document.pages[0].size(); ++i) {
        EXPECT_EQ(document.pages[0][i].x, 0);
        EXPECT_EQ(document.pages[0][i].y, int(i) * height);
    }
}

TEST_F(TextPrintingTest, AnEmptyFileGivesAnEmptyDocument) {
    ASSERT_TRUE(print(""));
    const PrintedDocument document = lastDocument();
    EXPECT_TRUE(document.ended);
    // The document is opened and closed, but no page is started without text to put on it.
    EXPECT_TRUE(document.pages.empty());
    EXPECT_TRUE(document.pdf.empty());
}

TEST_F(TextPrintingTest, ALineOfExactlyTheLimitIsPrintedWhole) {
    useColumns(100);
    const std::string full = std::string(60, 'a') + " " + std::string(39, 'b');  // 100 characters
    for (const BOOL wrap : {TRUE, FALSE}) {
        // The second full line has no line end, so the limit is also met exactly where the file
        // stops.
        ASSERT_TRUE(print(full + "\r\nnext\r\n" + full, 8, wrap));
        EXPECT_EQ(printedLines(), (std::vector<std::string>{full, "next", full})) << wrap;
    }
}

TEST_F(TextPrintingTest, WordWrapCutsAfterTheLastSpaceOfTheSecondHalf) {
    useColumns(100);
    // Words of 60 letters: each output line holds one word and the space after it, the space past the middle.
    std::string text;
    for (char letter : {'a', 'b', 'c', 'd'})
        text += std::string(60, letter) + " ";
    text += std::string(56, 'e');
    // 4 * 61 + 56 = 300, three times the limit, yet the text needs five lines because each cut
    // comes early.
    ASSERT_EQ(text.size(), 300u);
    ASSERT_TRUE(print(text, 8, TRUE));
    const std::vector<std::string> lines = printedLines();
    std::string joined;
    for (const std::string& line : lines)
        joined += line;
    EXPECT_EQ(joined, text);  // nothing lost, nothing added
    EXPECT_EQ(lines, (std::vector<std::string>{std::string(60, 'a') + " ", std::string(60, 'b') + " ",
                                               std::string(60, 'c') + " ", std::string(60, 'd') + " ",
                                               std::string(56, 'e')}));

    // Without a space past the middle the line is cut at the limit; without word wrap the rest goes.
    const std::string solid = std::string(40, 'p') + " " + std::string(259, 'q');
    // The only space is at index 40, short of the middle at 50, so it is passed over and 300
    // characters make three lines of 100.
    ASSERT_TRUE(print(solid, 8, TRUE));
    EXPECT_EQ(printedLines(), (std::vector<std::string>{solid.substr(0, 100), solid.substr(100, 100),
                                                        solid.substr(200, 100)}));
    // With wrapping off, the 200 characters beyond the limit are dropped and printing goes on with
    // the next line of the file.
    ASSERT_TRUE(print(solid + "\r\nafter", 8, FALSE));
    EXPECT_EQ(printedLines(), (std::vector<std::string>{solid.substr(0, 100), "after"}));
}

TEST_F(TextPrintingTest, AFullPageStartsTheNext) {
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    ASSERT_TRUE(print(text));
    const PrintedDocument document = lastDocument();
    ASSERT_GE(document.pages.size(), 2u);
    const size_t perPage = document.pages[0].size();
    // The first line is at 0, so the position of the second is the line height.
    const int height = document.pages[0][1].y;
    const HDC dc = CreateDC("ORVAPRN", "Page Printer", "LPT1:", nullptr);
    // One line less than fits is printed: a page 3000 high with lines of 50 holds 60 - 1 = 59.
    EXPECT_EQ(int(perPage), GetDeviceCaps(dc, VERTRES) / height - 1);
    DeleteDC(dc);
    size_t total = 0;
    for (const auto& page : document.pages) {
        EXPECT_LE(page.size(), perPage);
        total += page.size();
    }
    EXPECT_EQ(total, 200u);
    EXPECT_EQ(document.pages[1][0].text, "line " + std::to_string(perPage));
}

TEST_F(TextPrintingTest, PrinterProblemsAreReportedAndEndTheJob) {
    WriteProfileString("windows", "device", "");
    EXPECT_FALSE(print("text"));
    WriteProfileString("windows", "device", "Page Printer,NOSUCH,LPT1:");
    EXPECT_FALSE(print("text"));
    WriteProfileString("windows", "device", "Page Printer,ORVAPRN,LPT1:");
    EXPECT_TRUE(PRINTTEXTFILE(0, "C:\\TEMP\\MISSING.TXT", nullptr, 8, TRUE));  // the file is skipped
    // One box for each of the three problems, in the order of the calls.
    ASSERT_EQ(boxes_->shown().size(), 3u);
    EXPECT_EQ(boxes_->shown()[0].text, "No printer installed!");
    EXPECT_EQ(boxes_->shown()[1].text, "Invalid printer device!");
    EXPECT_EQ(boxes_->shown()[1].caption, "NOSUCH");
    EXPECT_EQ(boxes_->shown()[2].text, "Unable to open file!");
    EXPECT_EQ(boxes_->shown()[2].caption, "C:\\TEMP\\MISSING.TXT");

    struct Case {
        gdi::PrinterFaults faults;
        const char* what;
    };
    // Each case makes one step fail: the start of the document, page 1, or its end.
    for (const Case& c : {Case{{SP_ERROR, 0, 0, 0}, "STARTDOC"}, Case{{0, 1, SP_OUTOFDISK, 0}, "page 1"},
                          Case{{0, 0, 0, SP_OUTOFDISK}, "ENDDOC"}}) {
        gdi::injectPrinterFaults(c.faults);
        const size_t before = gdi::printedDocuments().size();
        EXPECT_FALSE(print("a\r\nb\r\n")) << c.what;
        const auto documents = gdi::printedDocuments();
        // A job that fails at its start may leave no document; one that was recorded has to be
        // marked as aborted.
        if (documents.size() > before) {
            EXPECT_TRUE(documents.back().aborted) << c.what;
        }
    }
    // Printing works again once the faults are cleared, so a failed job leaves nothing behind that
    // blocks the next.
    gdi::injectPrinterFaults({});
    EXPECT_TRUE(print("a\r\n"));
}

TEST_F(TextPrintingTest, CancelEndsTheDocumentNormallyAndTheJobFails) {
    std::string text;
    for (int i = 0; i < 50; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    int seen = 0;
    bool ownerDisabled = false;
    const HWND owner =
        CreateWindow("STATIC", "Owner", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, 0, 0, 0, nullptr);
    gdi::onPrinterText([&](const gdi::PrintedText&) {
        // Acts at the third string only, which is why at least 3 and fewer than 50 lines are
        // expected below.
        if (++seen != 3) return;
        const HWND box = driver().findWindow("", "Printing");
        // A failure here leaves only the hook, and the printing call goes on.
        ASSERT_NE(box, 0);
        ownerDisabled = !IsWindowEnabled(owner);
        saveWindow(box, "printing_box");
        // Posted, so the box handles Cancel when the printing code next lets messages through, not
        // in the middle of this output.
        PostMessage(box, WM_COMMAND, IDCANCEL, 0);
    });
    writeDriveFile("TEMP\\DOC.TXT", text);
    EXPECT_FALSE(PRINTTEXTFILE(owner, kDocument, "Report", 8, TRUE));
    const PrintedDocument document = lastDocument();
    EXPECT_EQ(document.title, "Report");
    EXPECT_TRUE(document.ended);  // closed normally, not dropped
    EXPECT_FALSE(document.aborted);
    EXPECT_LT(printedLines().size(), 50u);
    EXPECT_GE(printedLines().size(), 3u);
    EXPECT_TRUE(ownerDisabled);
    // The owner is disabled during printing and has to be usable again after a cancelled job too.
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(driver().findWindow("", "Printing"), 0);
    DestroyWindow(owner);
}

// The first page of a printed file as the PDF shows it, rendered for a person to look at.
TEST_F(TextPrintingTest, ThePrintedPageAsItsPdf) {
    ASSERT_TRUE(
        print("ORVA text printing\r\n\r\nName\tSize\tDate\r\nREADME.TXT\t1024\t06-15-94\r\n"
              "A long line of text that goes on well past the end of the page so that the word wrap has "
              "to cut it after one of its spaces in the second half.\r\n"));
    const PrintedDocument document = lastDocument();
    ASSERT_FALSE(document.pdf.empty());
    // The PDF itself has been checked by now, so without the tool only the picture is lost.
    if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftoppm missing";
    const std::string out = std::string(ORVA_SYSINFO_TEST_OUTPUT) + "/printed_page";
    // The quotes keep paths with spaces whole, and -singlefile leaves the page number out of the
    // picture's name.
    const std::string command =
        "pdftoppm -png -r 50 -f 1 -l 1 -singlefile '" + document.pdf.string() + "' '" + out + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
}  // namespace orva::test
