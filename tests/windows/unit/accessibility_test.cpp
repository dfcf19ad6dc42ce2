// The accessible object of a control window, read in-process as a client
// reads it: a disabled command refuses its default action, an enabled one
// runs it once, from the window's own message loop after the call has
// returned (not inside a screen reader's cross-process call), a command
// disabled before its posted action arrives stays deaf, and an object a client keeps after the
// window is gone answers "disconnected" instead of reaching a freed control.
#include "win/accessibility.h"

#include <gtest/gtest.h>
#include <oleacc.h>
#include <windows.h>

#include "design/console.h"

namespace {

VARIANT Self() {
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
}

class AccessibleWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        hwnd_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 90, 25, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(hwnd_, nullptr);
        win::MakeAccessible(hwnd_, win::FaceOf(design::Find("StartingPanel")),
                            [this] { ++presses_; });
    }
    void TearDown() override {
        if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
        CoUninitialize();
    }

    IAccessible* Object() const {
        IAccessible* object = nullptr;
        EXPECT_EQ(AccessibleObjectFromWindow(hwnd_, static_cast<DWORD>(OBJID_CLIENT),
                                             IID_IAccessible, reinterpret_cast<void**>(&object)),
                  S_OK);
        return object;
    }

    // Dispatches what is queued for the window, as its message loop does.
    void DispatchQueued() const {
        MSG message;
        while (PeekMessageW(&message, hwnd_, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }

    HWND hwnd_ = nullptr;
    int presses_ = 0;
};

TEST_F(AccessibleWindow, ADisabledCommandRefusesItsActionAndAnEnabledOneRunsItOnce) {
    IAccessible* object = Object();
    ASSERT_NE(object, nullptr);
    EnableWindow(hwnd_, FALSE);
    VARIANT state;
    ASSERT_EQ(object->get_accState(Self(), &state), S_OK);
    EXPECT_TRUE(state.lVal & STATE_SYSTEM_UNAVAILABLE);
    EXPECT_NE(object->accDoDefaultAction(Self()), S_OK);
    DispatchQueued();
    EXPECT_EQ(presses_, 0);

    EnableWindow(hwnd_, TRUE);
    ASSERT_EQ(object->get_accState(Self(), &state), S_OK);
    EXPECT_FALSE(state.lVal & STATE_SYSTEM_UNAVAILABLE);
    EXPECT_EQ(object->accDoDefaultAction(Self()), S_OK);
    EXPECT_EQ(presses_, 0) << "the command ran inside the client's call";
    DispatchQueued();
    EXPECT_EQ(presses_, 1);
    DispatchQueued();
    EXPECT_EQ(presses_, 1);

    // Asked for while enabled, disabled before the window's loop gets to it.
    EXPECT_EQ(object->accDoDefaultAction(Self()), S_OK);
    EnableWindow(hwnd_, FALSE);
    DispatchQueued();
    EXPECT_EQ(presses_, 1);
    object->Release();
}

TEST_F(AccessibleWindow, AnObjectKeptAfterItsWindowIsGoneIsDisconnected) {
    IAccessible* object = Object();
    ASSERT_NE(object, nullptr);
    BSTR name = nullptr;
    ASSERT_EQ(object->get_accName(Self(), &name), S_OK);
    EXPECT_STREQ(name, L"ПУСК");
    SysFreeString(name);

    DestroyWindow(hwnd_);
    name = nullptr;
    EXPECT_EQ(object->get_accName(Self(), &name), RPC_E_DISCONNECTED);
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(object->accDoDefaultAction(Self()), RPC_E_DISCONNECTED);
    EXPECT_EQ(presses_, 0);
    object->Release();
}

}  // namespace
