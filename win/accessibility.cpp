#include "win/accessibility.h"

#include <commctrl.h>
#include <oleacc.h>

#include <memory>
#include <utility>

#include "win/text.h"

namespace win {

namespace {

constexpr UINT_PTR kSubclassId = 0x4143;  // one subclass per window

// What a window presents, shared by the window's subclass and the objects
// handed out for it: a client may keep an object after the window is gone,
// and then finds it disconnected.
struct Presented {
    AccessibleFace face;
    std::function<void()> press;
    std::wstring alert;  // the top-level window's last phrase
    std::wstring told;   // a command's phrase that came with the focus

    const std::wstring& Description() const { return told.empty() ? face.description : told; }
};

// Posted to a command by its default action: the command runs from the
// window's own message loop, after the screen reader's cross-process call
// has returned, as a click's does, rather than inside that call.
UINT PressMessage() {
    static const UINT message = RegisterWindowMessageW(L"DozatorAccessiblePress");
    return message;
}

HRESULT GiveText(const std::wstring& text, BSTR* out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (text.empty()) return S_FALSE;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT GiveNumber(long value, VARIANT* out) {
    if (!out) return E_POINTER;
    VariantInit(out);
    out->vt = VT_I4;
    out->lVal = value;
    return S_OK;
}

std::wstring WindowText(HWND hwnd) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The child a call asks about: CHILDID_SELF, kAlertChild, or another the
// system's object knows.
long ChildOf(const VARIANT& child) {
    if (child.vt == VT_I4) return child.lVal;
    if (child.vt == VT_INT) return child.intVal;
    return -1;
}

// One window's object: its own answers for itself (and, on the top-level
// window's client, for the alert child), the system's for the rest.
class AccessibleObject final : public IAccessible, public IOleWindow {
public:
    AccessibleObject(HWND hwnd, LONG objectId, std::weak_ptr<Presented> presented,
                     IAccessible* system)
        : hwnd_(hwnd), objectId_(objectId), presented_(std::move(presented)), system_(system) {}
    AccessibleObject(const AccessibleObject&) = delete;
    AccessibleObject& operator=(const AccessibleObject&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IAccessible)
            *out = static_cast<IAccessible*>(this);
        else if (iid == IID_IOleWindow)
            *out = static_cast<IOleWindow*>(this);
        else if (iid == IID_IEnumVARIANT)
            return system_->QueryInterface(iid, out);  // the children, as the system lists them
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = InterlockedDecrement(&references_);
        if (left == 0) delete this;
        return left;
    }

    // IDispatch: clients of MSAA call the interface itself.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (!count) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return E_NOTIMPL;
    }

    // IOleWindow: WindowFromAccessibleObject.
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* out) override {
        if (!out) return E_POINTER;
        *out = hwnd_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** out) override {
        return system_->get_accParent(out);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* out) override {
        return system_->get_accChildCount(out);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        if (IsAlert(child)) {
            if (!out) return E_POINTER;
            *out = nullptr;
            return S_FALSE;  // a simple element of this object
        }
        return system_->get_accChild(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* out) override {
        const auto presented = presented_.lock();
        if (!presented) return RPC_E_DISCONNECTED;
        if (IsAlert(child)) return GiveText(presented->alert, out);
        if (!IsSelf(child)) return system_->get_accName(child, out);
        return GiveText(presented->face.name, out);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* out) override {
        const auto presented = presented_.lock();
        if (!presented) return RPC_E_DISCONNECTED;
        if (IsAlert(child)) return GiveText({}, out);
        if (!Ours(child, *presented)) return system_->get_accValue(child, out);
        return GiveText(presented->face.textIsValue ? WindowText(hwnd_) : std::wstring(), out);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* out) override {
        const auto presented = presented_.lock();
        if (!presented) return RPC_E_DISCONNECTED;
        if (IsAlert(child)) return GiveText({}, out);
        if (!Ours(child, *presented)) return system_->get_accDescription(child, out);
        return GiveText(presented->Description(), out);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* out) override {
        const auto presented = presented_.lock();
        if (!presented) return RPC_E_DISCONNECTED;
        if (IsAlert(child)) return GiveNumber(ROLE_SYSTEM_ALERT, out);
        if (!Ours(child, *presented)) return system_->get_accRole(child, out);
        return GiveNumber(presented->face.role, out);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* out) override {
        const auto presented = presented_.lock();
        if (!presented) return RPC_E_DISCONNECTED;
        if (IsAlert(child)) return GiveNumber(STATE_SYSTEM_READONLY, out);
        if (!Ours(child, *presented)) return system_->get_accState(child, out);
        return GiveNumber(AccessibleState(presented->face, IsWindowVisible(hwnd_) != FALSE,
                                          IsWindowEnabled(hwnd_) != FALSE, GetFocus() == hwnd_),
                          out);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* out) override {
        return system_->get_accHelp(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
        return system_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* out) override {
        // No key is named: Space and Enter give any command, and a reader
        // would say the key after every name.
        const auto presented = presented_.lock();
        if (!presented) return RPC_E_DISCONNECTED;
        if (IsAlert(child) || Ours(child, *presented)) return GiveText({}, out);
        return system_->get_accKeyboardShortcut(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* out) override {
        return system_->get_accFocus(out);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* out) override {
        return system_->get_accSelection(out);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* out) override {
        const auto presented = presented_.lock();
        if (!presented) return RPC_E_DISCONNECTED;
        if (IsAlert(child)) return GiveText({}, out);
        if (!Ours(child, *presented)) return system_->get_accDefaultAction(child, out);
        return GiveText(presented->face.command ? kPressAction : L"", out);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
        return system_->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                          VARIANT child) override {
        if (IsAlert(child)) {
            VARIANT self;
            VariantInit(&self);
            self.vt = VT_I4;
            self.lVal = CHILDID_SELF;
            return system_->accLocation(left, top, width, height, self);
        }
        return system_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* out) override {
        return system_->accNavigate(direction, start, out);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* out) override {
        return system_->accHitTest(x, y, out);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        const auto presented = presented_.lock();
        if (!presented) return RPC_E_DISCONNECTED;
        if (IsAlert(child)) return DISP_E_MEMBERNOTFOUND;
        if (!Ours(child, *presented)) return system_->accDoDefaultAction(child);
        if (!presented->face.command || !presented->press) return DISP_E_MEMBERNOTFOUND;
        // A disabled command is deaf, as to a click.
        if (!IsWindowEnabled(hwnd_)) return E_FAIL;
        return PostMessageW(hwnd_, PressMessage(), 0, 0) ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    ~AccessibleObject() { system_->Release(); }

    static bool IsSelf(const VARIANT& child) { return ChildOf(child) == CHILDID_SELF; }
    bool IsAlert(const VARIANT& child) const {
        return objectId_ == OBJID_CLIENT && ChildOf(child) == kAlertChild &&
               !presented_.expired() && presented_.lock()->face.topLevel;
    }
    // Whether this object answers for `child` beyond its name: a control's
    // client; the top-level window's frame and client are the system's
    // apart from the name.
    static bool Ours(const VARIANT& child, const Presented& presented) {
        return IsSelf(child) && !presented.face.topLevel;
    }

    LONG references_ = 1;
    HWND hwnd_;
    LONG objectId_;
    std::weak_ptr<Presented> presented_;
    IAccessible* system_;
};

LRESULT AnswerGetObject(HWND hwnd, WPARAM wParam, LONG objectId,
                        const std::shared_ptr<Presented>& presented) {
    IAccessible* system = nullptr;
    if (FAILED(CreateStdAccessibleObject(hwnd, objectId, IID_IAccessible,
                                         reinterpret_cast<void**>(&system))) ||
        !system)
        return 0;
    auto* object = new AccessibleObject(hwnd, objectId, presented, system);
    const LRESULT answer =
        LresultFromObject(IID_IAccessible, wParam, static_cast<IAccessible*>(object));
    object->Release();
    return answer;
}

void NotifyClient(DWORD event, HWND hwnd) {
    NotifyWinEvent(event, hwnd, OBJID_CLIENT, CHILDID_SELF);
}

// Sent by RaiseAlert and TellWithFocus to a window's subclass with the
// phrase, wParam telling which.
UINT TellMessage() {
    static const UINT message = RegisterWindowMessageW(L"DozatorAccessibleTell");
    return message;
}
enum Telling : WPARAM { kAsAlert, kWithFocus };

LRESULT CALLBACK Subclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                          DWORD_PTR data) {
    auto* presented = reinterpret_cast<std::shared_ptr<Presented>*>(data);
    const AccessibleFace& face = (*presented)->face;
    if (message == TellMessage() && message != 0) {
        const std::wstring& phrase = *reinterpret_cast<const std::wstring*>(lParam);
        if (wParam == kAsAlert && face.topLevel) {
            (*presented)->alert = phrase;
            NotifyWinEvent(EVENT_SYSTEM_ALERT, hwnd, OBJID_CLIENT, kAlertChild);
        } else if (wParam == kWithFocus && face.command) {
            (*presented)->told = phrase;
        }
        return 0;
    }
    if (message == PressMessage() && message != 0) {
        // Disabled since the action was asked for: deaf, as to a click.
        if (face.command && (*presented)->press && IsWindowEnabled(hwnd)) (*presented)->press();
        return 0;
    }
    switch (message) {
        case WM_GETOBJECT: {
            // The object id comes as a 32-bit value in a 64-bit parameter.
            const LONG objectId = static_cast<LONG>(static_cast<DWORD>(lParam));
            if (objectId == OBJID_CLIENT || (objectId == OBJID_WINDOW && face.topLevel))
                return AnswerGetObject(hwnd, wParam, objectId, *presented);
            break;
        }
        case WM_ENABLE: {
            const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
            NotifyClient(EVENT_OBJECT_STATECHANGE, hwnd);
            return result;
        }
        case WM_WINDOWPOSCHANGED: {
            const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
            const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
            if (position->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW))
                NotifyClient(EVENT_OBJECT_STATECHANGE, hwnd);
            return result;
        }
        case WM_SETTEXT: {
            if (!face.textIsValue) break;
            const std::wstring was = WindowText(hwnd);
            const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
            if (WindowText(hwnd) != was) NotifyClient(EVENT_OBJECT_VALUECHANGE, hwnd);
            return result;
        }
        case WM_NCDESTROY:
            RemoveWindowSubclass(hwnd, Subclass, kSubclassId);
            delete presented;  // objects still held by clients now answer "disconnected"
            return DefSubclassProc(hwnd, message, wParam, lParam);
        default:
            break;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace

AccessibleFace FaceOf(const design::Control& control) {
    AccessibleFace face;
    face.name = Wide(control.accessibleName);
    switch (control.kind) {
        case design::Kind::Command:
            face.role = ROLE_SYSTEM_PUSHBUTTON;
            if (face.name.empty()) face.name = Wide(control.caption);
            // A command described by nothing of its own is described by its
            // hint.
            face.description =
                Wide(control.accessibleDescription.empty() ? control.hint
                                                           : control.accessibleDescription);
            face.command = true;
            break;
        case design::Kind::Panel:
            switch (control.role) {
                case design::Role::Label:
                case design::Role::Readout:
                    face.role = ROLE_SYSTEM_STATICTEXT;
                    face.textIsValue = true;
                    if (face.name.empty()) face.name = Wide(control.caption);
                    break;
                case design::Role::Heading:
                    face.role = ROLE_SYSTEM_STATICTEXT;
                    break;
                default:
                    face.role = ROLE_SYSTEM_GROUPING;  // a container without a name
                    break;
            }
            break;
        case design::Kind::Picture:
            face.role = ROLE_SYSTEM_GRAPHIC;
            break;
        case design::Kind::Shape:
            break;
    }
    return face;
}

AccessibleFace WindowFace() {
    AccessibleFace face;
    face.name = Wide(design::kWindow.accessibleName);
    face.topLevel = true;
    return face;
}

long AccessibleState(const AccessibleFace& face, bool visible, bool enabled, bool focused) {
    long state = 0;
    if (!visible) state |= STATE_SYSTEM_INVISIBLE;
    if (face.textIsValue) state |= STATE_SYSTEM_READONLY;
    if (face.command) {
        state |= STATE_SYSTEM_FOCUSABLE;
        if (!enabled) state |= STATE_SYSTEM_UNAVAILABLE;
        if (focused) state |= STATE_SYSTEM_FOCUSED;
    }
    return state;
}

void MakeAccessible(HWND hwnd, AccessibleFace face, std::function<void()> press) {
    auto* presented = new std::shared_ptr<Presented>(
        std::make_shared<Presented>(Presented{std::move(face), std::move(press), {}, {}}));
    if (!SetWindowSubclass(hwnd, Subclass, kSubclassId, reinterpret_cast<DWORD_PTR>(presented)))
        delete presented;
}

void RaiseAlert(HWND hwnd, std::wstring_view phrase) {
    if (phrase.empty()) return;
    const std::wstring text(phrase);
    SendMessageW(hwnd, TellMessage(), kAsAlert, reinterpret_cast<LPARAM>(&text));
}

void TellWithFocus(HWND hwnd, std::wstring_view phrase) {
    const std::wstring text(phrase);
    SendMessageW(hwnd, TellMessage(), kWithFocus, reinterpret_cast<LPARAM>(&text));
}

}  // namespace win
