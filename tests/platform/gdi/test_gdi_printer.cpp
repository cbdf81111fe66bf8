// The printer driver: device capabilities, the escapes of a print job, the abort procedure, spool output as
// PNG pages and one PDF, and injected faults.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "gdi/printer.h"
#include "gdi_test_support.h"

using namespace orva::test;

namespace {

// Prints through the ORVAPRN driver and judges each job by its return codes and by the files it
// leaves in the session's spool folder. A job runs from STARTDOC through one NEWFRAME per page to
// ENDDOC, or through the matching document functions. The helper printPages drives the escapes,
// while spoolFiles lists the pages and documents that result. The abort procedure reports through
// two globals, which a test must set before it prints. One test also loads the driver as a library
// and calls its setup entry.
class GdiPrinter : public SessionTest {
  protected:
    std::vector<std::filesystem::path> spoolFiles(const std::string& extension) {
        std::vector<std::filesystem::path> out;
        const auto spool = prefix() / "spool";
        // The folder may not exist yet, and the directory iterator would throw on a missing path.
        // No folder counts as no files.
        if (!std::filesystem::exists(spool)) return out;
        for (const auto& e : std::filesystem::directory_iterator(spool))
            if (e.path().extension() == extension) out.push_back(e.path());
        // Directory order is unspecified, so sorting makes the first entry the same on each run.
        std::sort(out.begin(), out.end());
        return out;
    }
};

// The callback has no parameter for user data, so its count and its answer are kept in globals.
int abortCalls = 0;
bool abortAnswer = true;
BOOL CALLBACK countingAbortProc(HDC, int) {
    ++abortCalls;
    // False asks for the job to be cancelled; true lets it go on.
    return abortAnswer;
}

// Returns what the command writes to standard output, or an empty string if it could not be
// started. The exit status is dropped, so callers must judge by the text.
std::string run(const std::string& command) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return out;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe.get()))
        out += buffer;
    return out;
}

// Prints a whole job and returns the result of ENDDOC, or the first negative NEWFRAME result. It
// sends no ENDDOC after a failed page, so the failure itself must have closed the document. The
// value -100 marks a failed STARTDOC and differs from the SP_ error codes.
int printPages(HDC dc, const char* title, int pages) {
    if (Escape(dc, STARTDOC, int(std::strlen(title)), title, nullptr) <= 0) return -100;
    for (int page = 1; page <= pages; ++page) {
        const std::string text = "Page " + std::to_string(page);
        // The frame keeps 100 pixels from each edge of the 1275 by 1650 page.
        Rectangle(dc, 100, 100, 1175, 1550);
        TextOut(dc, 150, 150, text.c_str(), int(text.size()));
        const int result = Escape(dc, NEWFRAME, 0, nullptr, nullptr);
        if (result < 0) return result;
    }
    return Escape(dc, ENDDOC, 0, nullptr, nullptr);
}

}  // namespace

TEST_F(GdiPrinter, CapsAreThoseOfALetterPageAt150Dpi) {
    HDC dc = CreateDC("ORVAPRN", "Orva Printer", "LPT1:", nullptr);
    ASSERT_TRUE(dc);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 150);
    // 8.5 inches * 150 = 1275 and 11 * 150 = 1650. The width of 8.5 * 25.4 = 215.9 millimetres is
    // rounded to 216.
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1275);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 1650);
    EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), 216);
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(dc, &tm));
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    TEXTMETRIC screenMetrics;
    GetTextMetrics(screen, &screenMetrics);
    DeleteDC(screen);
    // The system font keeps its point size: more pixels at 150 dots per inch than at 96.
    EXPECT_NEAR(tm.tmHeight, screenMetrics.tmHeight * 150 / 96, 3);
    // The driver is also found by its file name, in lower case and without a device or port.
    EXPECT_TRUE(CreateDC("orvaprn.drv", nullptr, nullptr, nullptr));
    // The escape number is passed as a 2-byte integer behind the string pointer, which is why the
    // size argument is 2.
    int16_t escape = NEWFRAME;
    EXPECT_EQ(Escape(dc, QUERYESCSUPPORT, 2, reinterpret_cast<LPCSTR>(&escape), nullptr), 1);
    DeleteDC(dc);
}

TEST_F(GdiPrinter, AThreePageDocumentGivesThreePngPagesAndAThreePagePdf) {
    HDC dc = CreateDC("ORVAPRN", "Orva Printer", "LPT1:", nullptr);
    abortCalls = 0;
    abortAnswer = true;
    EXPECT_EQ(SetAbortProc(dc, countingAbortProc), 1);
    EXPECT_GT(printPages(dc, "Report", 3), 0);
    EXPECT_EQ(abortCalls, 4);  // at each page and at the end
    const auto pngs = spoolFiles(".png"), pdfs = spoolFiles(".pdf");
    ASSERT_EQ(pngs.size(), 3u);
    ASSERT_EQ(pdfs.size(), 1u);
    EXPECT_NE(pdfs[0].filename().string().find("Report"), std::string::npos);
    // Error output is merged in, so if the tool is missing or fails, its message appears in the
    // assertion text.
    const std::string info = run("pdfinfo '" + pdfs[0].string() + "' 2>&1");
    const size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    // The number starts after the six characters of "Pages:", and stoi skips the blanks before it.
    EXPECT_EQ(std::stoi(info.substr(pages + 6)), 3) << info;
    // PDF sizes are in points, 72 to the inch: 8.5 * 72 = 612 and 11 * 72 = 792.
    EXPECT_NE(info.find("612 x 792 pts"), std::string::npos) << info;
    // An older copy is overwritten, but the target folder must already exist, or copy_file throws.
    std::filesystem::copy_file(pngs[0],
                               std::filesystem::temp_directory_path() / "orva-gdi-tests" / "printed_page.png",
                               std::filesystem::copy_options::overwrite_existing);
    DeleteDC(dc);
}

TEST_F(GdiPrinter, AbortProcedureAndInjectedFaultsEndTheJobAndLeaveNothing) {
    HDC dc = CreateDC("ORVAPRN", "Orva Printer", "LPT1:", nullptr);
    abortCalls = 0;
    abortAnswer = false;
    // Here the procedure is installed with the raw escape, its address passed as the data pointer,
    // instead of with SetAbortProc.
    Escape(dc, SETABORTPROC, 0, reinterpret_cast<LPCSTR>(countingAbortProc), nullptr);
    EXPECT_EQ(printPages(dc, "Cancelled", 2), SP_APPABORT);
    // The first page asks once, gets false and ends the job, so page two is never tried.
    EXPECT_EQ(abortCalls, 1);
    EXPECT_TRUE(spoolFiles(".png").empty());
    // The jobs below use the same DC and must not be cancelled.
    abortAnswer = true;

    orva::gdi::injectPrinterFault(2, SP_OUTOFDISK);
    EXPECT_EQ(printPages(dc, "Full", 3), SP_OUTOFDISK);
    EXPECT_TRUE(spoolFiles(".png").empty());
    EXPECT_TRUE(spoolFiles(".pdf").empty());
    EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), SP_ERROR);  // no document open any more
    // Clears the injected fault, so that the next job can succeed.
    orva::gdi::injectPrinterFault(0, 0);
    EXPECT_GT(printPages(dc, "Fine", 1), 0);
    // Only the job "Fine" has a PDF, so the two failed jobs left none.
    EXPECT_EQ(spoolFiles(".pdf").size(), 1u);

    // ABORTDOC drops a document in progress; ENDDOC without STARTDOC fails.
    Escape(dc, STARTDOC, 4, "Drop", nullptr);
    Escape(dc, NEWFRAME, 0, nullptr, nullptr);
    EXPECT_GT(Escape(dc, ABORTDOC, 0, nullptr, nullptr), 0);
    EXPECT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), SP_ERROR);
    // The one page left belongs to "Fine". The page of the dropped document is gone.
    EXPECT_EQ(spoolFiles(".png").size(), 1u);
    DeleteDC(dc);
}

TEST_F(GdiPrinter, TheDriverIsAModuleWhoseSetupEntryIsRecorded) {
    // A new prefix carries the driver's module file; without it the driver cannot be loaded as a library.
    HINSTANCE driver = LoadLibrary("ORVAPRN.DRV");
    // LoadLibrary returns an instance handle of 32 or more on success and an error code below 32
    // on failure.
    ASSERT_GE(WORD(driver), 32);
    // The module is released before its file is removed. If it stayed loaded, the next LoadLibrary
    // could succeed without the file.
    FreeLibrary(driver);
    ASSERT_TRUE(std::filesystem::remove(prefix() / "drive_c" / "WINDOWS" / "SYSTEM" / "ORVAPRN.DRV"));
    EXPECT_LT(WORD(LoadLibrary("ORVAPRN.DRV")), 32);
    writeDriveFile("WINDOWS\\SYSTEM\\ORVAPRN.DRV", "");
    driver = LoadLibrary("ORVAPRN.DRV");
    ASSERT_GE(WORD(driver), 32);
    using DeviceMode = int(WINAPI*)(HWND, HMODULE, LPSTR, LPSTR);
    auto setup = reinterpret_cast<DeviceMode>(GetProcAddress(driver, "DEVICEMODE"));
    ASSERT_TRUE(setup);
    // The entry takes pointers to writable text, so these are arrays and not literals.
    char device[] = "Orva Printer", port[] = "LPT1:";
    EXPECT_EQ(setup(HWND{}, driver, device, port), 1);
    const auto calls = orva::gdi::deviceModeCalls();
    // The setup call shows no dialog to check, so the evidence is the recorded call with its
    // device and port.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].device, "Orva Printer");
    EXPECT_EQ(calls[0].port, "LPT1:");
    FreeLibrary(driver);
}

TEST_F(GdiPrinter, TheDocumentFunctionsRunTheSameJob) {
    HDC dc = CreateDC("ORVAPRN", "Orva Printer", "LPT1:", nullptr);
    DOCINFO info{sizeof(DOCINFO), "Letters", nullptr};
    EXPECT_EQ(StartPage(dc), SP_ERROR);  // no document yet
    EXPECT_GT(StartDoc(dc, &info), 0);
    // The refused second StartDoc must leave the open document alone, since the pages below still
    // go into it.
    EXPECT_EQ(StartDoc(dc, &info), SP_ERROR);  // one document at a time
    for (int page = 0; page < 2; ++page) {
        EXPECT_GT(StartPage(dc), 0);
        TextOut(dc, 100, 100, "Dear reader", 11);
        EXPECT_GT(EndPage(dc), 0);
    }
    EXPECT_GT(EndDoc(dc), 0);
    EXPECT_EQ(spoolFiles(".png").size(), 2u);
    ASSERT_EQ(spoolFiles(".pdf").size(), 1u);
    EXPECT_NE(spoolFiles(".pdf")[0].filename().string().find("Letters"), std::string::npos);
    // The first member is the size of the record. A size of 2 cannot hold the name, so the call is
    // refused.
    DOCINFO tooShort{2, "Bad", nullptr};
    EXPECT_EQ(StartDoc(dc, &tooShort), SP_ERROR);
    EXPECT_EQ(EndDoc(HDC{}), SP_ERROR);
    DeleteDC(dc);
}
