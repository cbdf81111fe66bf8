// Window objects: made at WM_NCCREATE (handed over or by the class's factory), adopted by existing
// windows, given the window's messages, and freed exactly once at WM_NCDESTROY however the window ends.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <win16pp/window.h>

#include "driver.h"

namespace {

// What every tracked object saw; reset by each test.
struct Census {
    int live = 0;
    int made = 0;
    std::vector<UINT> lastMessages;  // the messages of the most recently freed object
};
// Kept outside the objects, because a test has to ask about an object after its window has freed
// it.
Census census;

class Tracked : public win16pp::Window {
  public:
    // The result is what the object will answer to WM_CREATE: 0 lets the window be made, -1
    // refuses it.
    explicit Tracked(LRESULT createResult = 0) : createResult_(createResult) {
        ++census.live;
        ++census.made;
    }
    ~Tracked() override {
        --census.live;
        // Saves the message list before the object goes, so a test can still check which message
        // came last.
        census.lastMessages = messages;
    }

    std::vector<UINT> messages;

  protected:
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Recorded before any branch, so messages the object answers itself are listed along with
        // those it passes on.
        messages.push_back(message);
        if (message == WM_CREATE) return createResult_;
        // The answer mixes the window's handle with lParam, so a right result shows both that this
        // object was called and that it knows its own window.
        if (message == WM_USER) return LRESULT(hwnd().value) + lParam;
        return defaultProcedure(message, wParam, lParam);
    }

  private:
    LRESULT createResult_;
};

// A class whose CreateWindow callers hand nothing: the object comes from its factory.
class Made : public Tracked {
  public:
    explicit Made(int16_t width) : width(width) {}
    // The factory that the window procedure uses when no object is handed over. It turns the
    // window's creation data into a constructor argument, here the requested width.
    static std::unique_ptr<Made> make(const CREATESTRUCT& create) {
        return std::make_unique<Made>(create.cx);
    }
    int16_t width;
};

// A class no window can make by itself.
class HandedOnly : public Tracked {
  public:
    // Taking an int removes the default constructor, and there is no make() either. A window of
    // this class without a handed object has no way to get one, so its creation must fail.
    explicit HandedOnly(int) {}
};

constexpr const char* kTrackedClass = "W16Tracked";
constexpr const char* kMadeClass = "W16Made";
constexpr const char* kHandedOnlyClass = "W16HandedOnly";
constexpr const char* kPlainClass = "W16Plain";

void registerClass(const char* name, WNDPROC procedure) {
    WNDCLASS wc{};
    wc.lpfnWndProc = procedure;
    // Reserves the extra window bytes in which the object is kept. The plain class gets them as
    // well, since a test later adopts an object into one of its windows.
    wc.cbWndExtra = win16pp::kObjectExtraBytes;
    wc.lpszClassName = name;
    wc.style = CS_GLOBALCLASS;  // tasks the tests start make them too
    ASSERT_TRUE(RegisterClass(&wc)) << name;
}

class WindowObjects : public orva::test::DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        census = Census{};
        registerClass(kTrackedClass, &win16pp::procedure<Tracked>);
        registerClass(kMadeClass, &win16pp::procedure<Made>);
        registerClass(kHandedOnlyClass, &win16pp::procedure<HandedOnly>);
        registerClass(kPlainClass, &DefWindowProc);
    }

    static HWND createTracked(std::unique_ptr<Tracked> object) {
        return win16pp::createWindow(std::move(object), kTrackedClass, "tracked", WS_OVERLAPPED, 0, 0, 100,
                                     80, 0, 0, 0);
    }
};

TEST_F(WindowObjects, AHandedObjectLivesFromNcCreateToNcDestroy) {
    const HWND hwnd = createTracked(std::make_unique<Tracked>());
    ASSERT_TRUE(hwnd);
    EXPECT_EQ(census.live, 1);
    Tracked* object = win16pp::objectOf<Tracked>(hwnd);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->hwnd(), hwnd);
    ASSERT_FALSE(object->messages.empty());
    // The object must be attached before WM_NCCREATE is passed on; were it attached later, its
    // list would start with another message.
    EXPECT_EQ(object->messages.front(), UINT(WM_NCCREATE));
    EXPECT_EQ(SendMessage(hwnd, WM_USER, 0, 7), LRESULT(hwnd.value) + 7) << "the object answers";
    char title[16] = "";
    GetWindowText(hwnd, title, sizeof title);
    EXPECT_STREQ(title, "tracked") << "unhandled messages reach DefWindowProc";

    EXPECT_TRUE(DestroyWindow(hwnd));
    EXPECT_EQ(census.live, 0);
    ASSERT_FALSE(census.lastMessages.empty());
    EXPECT_EQ(census.lastMessages.back(), UINT(WM_NCDESTROY)) << "freed after its last message";
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(WindowObjects, AFailedCreationFreesTheObjectOnce) {
    // The object is already attached when WM_CREATE answers -1, so the window's own teardown frees
    // it through WM_NCDESTROY. createWindow must not free it a second time.
    EXPECT_FALSE(createTracked(std::make_unique<Tracked>(-1))) << "WM_CREATE refused";
    EXPECT_EQ(census.made, 1);
    EXPECT_EQ(census.live, 0);
    EXPECT_EQ(census.lastMessages.back(), UINT(WM_NCDESTROY));

    // A class that was never registered: the window never saw the object, the call frees it.
    EXPECT_FALSE(win16pp::createWindow(std::make_unique<Tracked>(), "W16NoSuchClass", "", WS_OVERLAPPED, 0, 0,
                                       10, 10, 0, 0, 0));
    EXPECT_EQ(census.made, 2);
    EXPECT_EQ(census.live, 0);
}

TEST_F(WindowObjects, WithoutAHandoffTheClassMakesItsOwnObjectOrFails) {
    const HWND made = CreateWindow(kMadeClass, "", WS_OVERLAPPED, 0, 0, 123, 50, 0, 0, 0, nullptr);
    ASSERT_TRUE(made);
    Made* object = win16pp::objectOf<Made>(made);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->width, 123) << "the factory saw the CREATESTRUCT";

    const HWND plain = CreateWindow(kTrackedClass, "", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, nullptr);
    ASSERT_TRUE(plain) << "default-constructed";
    EXPECT_TRUE(win16pp::objectOf<Tracked>(plain));
    // Made derives from Tracked, so the same census counts both objects.
    EXPECT_EQ(census.live, 2);

    EXPECT_FALSE(CreateWindow(kHandedOnlyClass, "", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, nullptr));
    // The refused window built no object, so the count stays at the two windows made before.
    EXPECT_EQ(census.live, 2);
    DestroyWindow(made);
    DestroyWindow(plain);
    EXPECT_EQ(census.live, 0);
}

TEST_F(WindowObjects, ACreateParameterFromAnotherCallerIsNeverTakenForAnObject) {
    // Bytes that look like a handoff, passed by a caller that is not createWindow.
    win16pp::detail::Handoff forged{std::make_unique<Tracked>(), &win16pp::procedure<Tracked>, nullptr};
    const HWND hwnd = CreateWindow(kTrackedClass, "", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, &forged);
    ASSERT_TRUE(hwnd);
    EXPECT_TRUE(forged.object) << "still the caller's";
    // The window was still created, with a default-constructed object of its own. Destroying it
    // frees that one and leaves the forged object with its local owner.
    EXPECT_NE(win16pp::objectOf<Tracked>(hwnd), forged.object.get());
    DestroyWindow(hwnd);
    EXPECT_EQ(census.live, 1) << "only the forged one is left";
}

TEST_F(WindowObjects, ObjectOfKnowsOnlyWindowsOfItsOwnProcedure) {
    const HWND tracked = createTracked(std::make_unique<Tracked>());
    const HWND button = CreateWindow("Button", "", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, nullptr);
    ASSERT_TRUE(tracked && button);
    EXPECT_FALSE(win16pp::objectOf<Tracked>(button));
    // Each object type has its own instance of the procedure template. A Tracked window therefore
    // yields nothing for Made, which prevents a cast to a type the object does not have.
    EXPECT_FALSE(win16pp::objectOf<Made>(tracked));
    EXPECT_FALSE(win16pp::objectOf<Tracked>(HWND(0)));
    DestroyWindow(tracked);
    DestroyWindow(button);
    EXPECT_FALSE(win16pp::objectOf<Tracked>(tracked)) << "a gone window has none";
}

TEST_F(WindowObjects, AWindowLeftOpenByItsTaskFreesItsObjectWhenTheTaskEnds) {
    HWND left = 0;
    // The task makes a window and returns without destroying it. The handle is written through a
    // reference to a local, which stays valid because the test runs the tasks to idle before it
    // leaves the scope.
    startTask("W16LEAVER", [&left] {
        left = win16pp::createWindow(std::make_unique<Tracked>(), kTrackedClass, "", WS_OVERLAPPED, 0, 0, 10,
                                     10, 0, 0, 0);
        return 0;
    });
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_TRUE(left);
    EXPECT_FALSE(IsWindow(left));
    EXPECT_EQ(census.made, 1);
    // Nobody called DestroyWindow, so a count of zero shows that the end of the task destroyed the
    // window and the object with it.
    EXPECT_EQ(census.live, 0);
}

TEST_F(WindowObjects, AnAdoptedObjectGetsTheMessagesAndPassesOnTheRest) {
    const HWND hwnd = CreateWindow(kPlainClass, "plain", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, nullptr);
    ASSERT_TRUE(hwnd);
    Tracked* object = win16pp::adopt<win16pp::kObjectSlot>(hwnd, std::make_unique<Tracked>());
    ASSERT_TRUE(object);
    EXPECT_EQ((win16pp::adoptedObjectOf<Tracked, win16pp::kObjectSlot>(hwnd)), object);
    EXPECT_EQ(SendMessage(hwnd, WM_USER, 0, 1), LRESULT(hwnd.value) + 1);
    SetWindowText(hwnd, "renamed");
    char title[16] = "";
    GetWindowText(hwnd, title, sizeof title);
    EXPECT_STREQ(title, "renamed") << "the window's own procedure still runs";
    // Creation was over before the adoption, so the list starts with the first message sent
    // afterwards, not with WM_NCCREATE.
    EXPECT_EQ(object->messages.front(), UINT(WM_USER));

    // One object per slot: a second one is refused and freed.
    EXPECT_FALSE(win16pp::adopt<win16pp::kObjectSlot>(hwnd, std::make_unique<Tracked>()));
    // The refused object was freed inside the call, and the one adopted first is still alive and
    // still attached.
    EXPECT_EQ(census.live, 1);

    DestroyWindow(hwnd);
    EXPECT_EQ(census.live, 0);
    EXPECT_EQ(census.lastMessages.back(), UINT(WM_NCDESTROY));
}

TEST_F(WindowObjects, NoWindowNoAdoption) {
    EXPECT_FALSE(win16pp::adopt<win16pp::kObjectSlot>(HWND(0x7777), std::make_unique<Tracked>()));
    // The object was made before the call and belongs to it from then on, so adopt has to free it
    // even when the handle names no window.
    EXPECT_EQ(census.made, 1);
    EXPECT_EQ(census.live, 0);
}

}  // namespace
