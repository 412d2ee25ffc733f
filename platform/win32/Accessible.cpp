/*
 * Answers a screen reader's request for a window's accessible object by wrapping the system's
 * standard client-area object. Forwarding passes every call on to the wrapped object.
 * NamedAccessible replaces only the window's own name, and FormAccessible shows the form's
 * controls as children numbered by row plus one. A control without a window of its own is a simple
 * child that FormAccessible answers itself, while a control with a window is answered by that
 * window's object. The system functions are loaded once, on first use, through Api(). Every
 * FormAccessible call looks the form up again by its handle and answers RPC_E_DISCONNECTED once it
 * is gone.
 */
#include "Accessible.h"

#include "Controls.h"
#include "FormWindow.h"
#include "SystemDll.h"

#include <objbase.h>
#include <oleacc.h>

namespace shulin::win32 {

namespace {

// The functions of oleacc and oleaut32, loaded at the first request of a screen reader.
struct Oleacc {
    // Each pointer is null where its DLL or function cannot be loaded, so callers test it before
    // calling.
    decltype(&CreateStdAccessibleObject) createStandard = SystemFunction<decltype(CreateStdAccessibleObject)>(
        L"oleacc.dll", "CreateStdAccessibleObject");
    decltype(&LresultFromObject) answer = SystemFunction<decltype(LresultFromObject)>(L"oleacc.dll", "LresultFromObject");
    decltype(&AccessibleObjectFromWindow) fromWindow = SystemFunction<decltype(AccessibleObjectFromWindow)>(
        L"oleacc.dll", "AccessibleObjectFromWindow");
    decltype(&SysAllocString) allocate = SystemFunction<decltype(SysAllocString)>(L"oleaut32.dll", "SysAllocString");
    // The object is handed out through COM, which the thread then needs; it stays for the life
    // of the process.
    bool com = [] {
        const auto initialise = SystemFunction<decltype(CoInitializeEx)>(L"ole32.dll", "CoInitializeEx");
        // True only when CoInitializeEx was found and succeeded; S_FALSE, for a thread already
        // initialised, also counts as success.
        return initialise && SUCCEEDED(initialise(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
    }();
};

const Oleacc& Api()
{
    // A function-local static, built on the first call and never again, so the DLLs are loaded at
    // most once.
    static const Oleacc api;
    return api;
}

HRESULT Text(const std::wstring& text, BSTR* out)
{
    if (!out)
        return E_POINTER;
    *out = Api().allocate ? Api().allocate(text.c_str()) : nullptr;
    return *out ? S_OK : E_OUTOFMEMORY;
}

VARIANT Self()
{
    // Self is the child id meaning the object itself, used when a child window's own object
    // answers for the whole of itself.
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
}

// An accessible object that hands every call to another, the standard object of a window.
class Forwarding : public IAccessible {
public:
    // Takes over the caller's reference to inner; it is released when this object's own count
    // reaches zero.
    explicit Forwarding(IAccessible* inner)
        : inner_(inner)
    {
    }
    Forwarding(const Forwarding&) = delete;
    Forwarding& operator=(const Forwarding&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override
    {
        if (!object)
            return E_POINTER;
        // IAccessible derives from IDispatch and IUnknown, so one pointer answers all three.
        if (id == __uuidof(IUnknown) || id == __uuidof(IDispatch) || id == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG left = InterlockedDecrement(&references_);
        // The wrapped object is released before the wrapper is deleted, so the wrapper never
        // outlives its reference.
        if (left == 0) {
            inner_->Release();
            delete this;
        }
        return static_cast<ULONG>(left);
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return inner_->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override
    {
        return inner_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override
    {
        return inner_->GetIDsOfNames(id, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags, DISPPARAMS* parameters,
        VARIANT* result, EXCEPINFO* exception, UINT* argument) override
    {
        return inner_->Invoke(member, id, locale, flags, parameters, result, exception, argument);
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override { return inner_->get_accName(child, name); }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return inner_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override { return inner_->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override
    {
        return inner_->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override { return inner_->get_accValue(child, value); }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override
    {
        return inner_->get_accDescription(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override { return inner_->get_accRole(child, role); }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override { return inner_->get_accState(child, state); }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override { return inner_->get_accHelp(child, help); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override
    {
        return inner_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override
    {
        return inner_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return inner_->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override { return inner_->get_accSelection(children); }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override
    {
        return inner_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override { return inner_->accSelect(flags, child); }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override
    {
        return inner_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override
    {
        return inner_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) override
    {
        return inner_->accHitTest(left, top, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override { return inner_->accDoDefaultAction(child); }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override { return inner_->put_accName(child, name); }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override { return inner_->put_accValue(child, value); }

protected:
    // Protected so that only Release, through delete this, ends a wrapper's life.
    virtual ~Forwarding() = default;

    IAccessible* const inner_;

private:
    // Starts at 1: the reference made by new, which HandOut gives up after LresultFromObject has
    // taken its own.
    LONG references_ = 1;
};

// The standard accessible object of a window with another name.
class NamedAccessible final : public Forwarding {
public:
    NamedAccessible(IAccessible* inner, const std::wstring& name)
        : Forwarding(inner)
        , name_(name)
    {
    }

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override
    {
        // Only the object itself is renamed; any child id still gets the standard object's name.
        if (child.vt == VT_I4 && child.lVal == CHILDID_SELF)
            return Text(name_, name);
        return inner_->get_accName(child, name);
    }

private:
    std::wstring name_;
};

// The client area of a form, with its controls as children: a graphic control is a simple
// child of this object, the push button's child is the button's own object.  The form is
// looked up by its handle at every call.
class FormAccessible final : public Forwarding {
public:
    FormAccessible(IAccessible* inner, HWND form)
        : Forwarding(inner)
        , form_(form)
    {
    }

    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override
    {
        if (!count)
            return E_POINTER;
        const FormWindow* form = FormWindow::From(form_);
        if (!form)
            return RPC_E_DISCONNECTED;
        *count = form->controlCount();
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        const Target target = Find(child);
        switch (target.kind) {
        case Target::Graphic:
            // S_FALSE with a null object tells the client to ask this object again with the child
            // id.
            return S_FALSE; // a simple child: this object answers for it
        case Target::Window:
            return WindowObject(target.control->hwnd(), object);
        default:
            return target.error(E_INVALIDARG);
        }
    }

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override
    {
        const Target target = Find(child);
        if (target.kind == Target::Graphic)
            return Text(target.control->AccessibleName(), name);
        return Answer(target, [&](IAccessible& object, VARIANT self) { return object.get_accName(self, name); });
    }

    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override
    {
        const Target target = Find(child);
        if (target.kind == Target::Graphic) {
            if (!role)
                return E_POINTER;
            role->vt = VT_I4;
            switch (target.control->layout().kind) {
            case ControlKind::Picture:
                role->lVal = ROLE_SYSTEM_GRAPHIC;
                break;
            case ControlKind::Button: // its window not made yet: its form has not been on screen
                role->lVal = ROLE_SYSTEM_PUSHBUTTON;
                break;
            default:
                role->lVal = ROLE_SYSTEM_STATICTEXT;
                break;
            }
            return S_OK;
        }
        return Answer(target, [&](IAccessible& object, VARIANT self) { return object.get_accRole(self, role); });
    }

    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override
    {
        const Target target = Find(child);
        if (target.kind == Target::Graphic) {
            if (!state)
                return E_POINTER;
            state->vt = VT_I4;
            state->lVal = STATE_SYSTEM_READONLY;
            // A control counts as invisible when it is hidden or when the whole form is hidden.
            if (!target.control->visible() || !IsWindowVisible(form_))
                state->lVal |= STATE_SYSTEM_INVISIBLE;
            return S_OK;
        }
        return Answer(target, [&](IAccessible& object, VARIANT self) { return object.get_accState(self, state); });
    }

    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override
    {
        const Target target = Find(child);
        if (target.kind == Target::Graphic) {
            if (!left || !top || !width || !height)
                return E_POINTER;
            RECT box = target.control->box();
            // The box is in the form's client coordinates; mapping its two corners gives screen
            // ones. Example: box (10, 20, 110, 40) with the client origin at screen (300, 200)
            // gives left 310, top 220, width 100, height 20.
            MapWindowPoints(form_, nullptr, reinterpret_cast<POINT*>(&box), 2);
            *left = box.left;
            *top = box.top;
            *width = box.right - box.left;
            *height = box.bottom - box.top;
            return S_OK;
        }
        return Answer(
            target, [&](IAccessible& object, VARIANT self) { return object.accLocation(left, top, width, height, self); });
    }

    HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) override
    {
        if (!child)
            return E_POINTER;
        child->vt = VT_EMPTY;
        const FormWindow* form = FormWindow::From(form_);
        if (!form)
            return RPC_E_DISCONNECTED;
        POINT at{left, top};
        ScreenToClient(form_, &at);
        RECT client;
        GetClientRect(form_, &client);
        // The point arrives in screen coordinates; outside the client area the answer is S_FALSE
        // with an empty child.
        if (!PtInRect(&client, at))
            return S_FALSE;
        // A child window is preferred; only where none is hit are windowless controls searched.
        HWND hit = ChildWindowFromPointEx(form_, at, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
        if (hit && hit != form_) {
            IDispatch* object = nullptr;
            const HRESULT result = WindowObject(hit, &object);
            if (FAILED(result))
                return result;
            child->vt = VT_DISPATCH;
            child->pdispVal = object;
            return S_OK;
        }
        const Control* control = form->GraphicAt(at);
        child->vt = VT_I4;
        // A control on row 2 is reported as child id 3; where no control is hit, the form itself
        // is reported.
        child->lVal = control ? control->row() + 1 : CHILDID_SELF;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override
    {
        if (!end)
            return E_POINTER;
        const Target target = Find(start);
        int row = -1;
        // From the form only the first and last child are resolved here; other directions go to
        // the standard object.
        if (target.kind == Target::Self) {
            if (direction == NAVDIR_FIRSTCHILD)
                row = 0;
            else if (direction == NAVDIR_LASTCHILD)
                row = target.form->controlCount() - 1;
            else
                return inner_->accNavigate(direction, start, end);
        } else if (target.kind == Target::Graphic || target.kind == Target::Window) {
            // From a child only next and previous move; any other direction leaves row at -1 and
            // gives S_FALSE. Example: row 0 with NAVDIR_PREVIOUS gives row -1.
            if (direction == NAVDIR_NEXT)
                row = target.control->row() + 1;
            else if (direction == NAVDIR_PREVIOUS)
                row = target.control->row() - 1;
        } else {
            return target.error(E_INVALIDARG);
        }
        end->vt = VT_EMPTY;
        // Also covers a form with no controls: last child then gives row -1.
        if (row < 0 || row >= target.form->controlCount())
            return S_FALSE;
        const Control& control = target.form->control(row);
        // A control without a window is returned as a simple child id, the row plus one.
        if (!control.hwnd()) {
            end->vt = VT_I4;
            end->lVal = row + 1;
            return S_OK;
        }
        IDispatch* object = nullptr;
        const HRESULT result = WindowObject(control.hwnd(), &object);
        if (SUCCEEDED(result)) {
            end->vt = VT_DISPATCH;
            end->pdispVal = object;
        }
        return result;
    }

    // What a graphic control does not have.
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override
    {
        return Nothing(child, value, [&](IAccessible& object, VARIANT self) { return object.get_accValue(self, value); });
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override
    {
        return Nothing(child, text, [&](IAccessible& object, VARIANT self) { return object.get_accDescription(self, text); });
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override
    {
        return Nothing(child, help, [&](IAccessible& object, VARIANT self) { return object.get_accHelp(self, help); });
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override
    {
        return Nothing(child, shortcut,
            [&](IAccessible& object, VARIANT self) { return object.get_accKeyboardShortcut(self, shortcut); });
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override
    {
        return Nothing(child, action,
            [&](IAccessible& object, VARIANT self) { return object.get_accDefaultAction(self, action); });
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override
    {
        return Nothing(child, file,
            [&](IAccessible& object, VARIANT self) { return object.get_accHelpTopic(file, self, topic); });
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override
    {
        return Unsupported(child, [&](IAccessible& object, VARIANT self) { return object.accSelect(flags, self); });
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override
    {
        return Unsupported(child, [&](IAccessible& object, VARIANT self) { return object.accDoDefaultAction(self); });
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override
    {
        return Unsupported(child, [&](IAccessible& object, VARIANT self) { return object.put_accName(self, name); });
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override
    {
        return Unsupported(child, [&](IAccessible& object, VARIANT self) { return object.put_accValue(self, value); });
    }

private:
    // What a child id names.
    struct Target {
        // Gone means the form no longer exists; Invalid means a child id that is not a VT_I4 or is
        // out of range.
        enum Kind { Gone, Invalid, Self, Graphic, Window } kind = Invalid;
        const FormWindow* form = nullptr;
        const Control* control = nullptr;
        // Lets each method keep its own error for a bad id while reporting a vanished form the
        // same way everywhere.
        HRESULT error(HRESULT invalid) const { return kind == Gone ? RPC_E_DISCONNECTED : invalid; }
    };

    Target Find(const VARIANT& child) const
    {
        // Gone is checked first, so a stale id on a destroyed form never reads its controls.
        Target target;
        target.form = FormWindow::From(form_);
        if (!target.form)
            target.kind = Target::Gone;
        else if (child.vt != VT_I4)
            target.kind = Target::Invalid;
        else if (child.lVal == CHILDID_SELF)
            target.kind = Target::Self;
        else if (child.lVal >= 1 && child.lVal <= target.form->controlCount()) {
            // A control whose window is not made yet is treated as graphic, as get_accRole's
            // button case relies on.
            target.control = &target.form->control(static_cast<int>(child.lVal) - 1);
            target.kind = target.control->hwnd() ? Target::Window : Target::Graphic;
        }
        return target;
    }

    // The accessible object of a child window, as the standard object hands it out.
    static HRESULT WindowObject(HWND hwnd, IDispatch** object)
    {
        // Unlike Answer, this asks for the child window's OBJID_WINDOW object, which is what a
        // client navigating to a child expects.
        if (!Api().fromWindow)
            return E_FAIL;
        return Api().fromWindow(hwnd, static_cast<DWORD>(OBJID_WINDOW), __uuidof(IDispatch), reinterpret_cast<void**>(object));
    }

    // The answer of the standard object for the form itself, of the child window's own object
    // for the button.
    template <class Call>
    HRESULT Answer(const Target& target, Call call)
    {
        // A Graphic target also ends in the error below, so callers handle graphic controls before
        // calling this.
        if (target.kind == Target::Self)
            return call(*inner_, Self());
        if (target.kind != Target::Window)
            return target.error(E_INVALIDARG);
        IAccessible* object = nullptr;
        const HRESULT result = Api().fromWindow ? Api().fromWindow(target.control->hwnd(), static_cast<DWORD>(OBJID_CLIENT),
                                                       __uuidof(IAccessible), reinterpret_cast<void**>(&object))
                                                 : E_FAIL;
        // A success with no object is still reported as a failure, so call never gets a null
        // reference.
        if (FAILED(result) || !object)
            return FAILED(result) ? result : E_FAIL;
        const HRESULT answered = call(*object, Self());
        // The child window's object is held only for this one call.
        object->Release();
        return answered;
    }

    // A text that a graphic control does not have: none.
    template <class Call>
    HRESULT Nothing(const VARIANT& child, BSTR* out, Call call)
    {
        const Target target = Find(child);
        if (target.kind != Target::Graphic)
            return Answer(target, call);
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // S_FALSE with a null string means the property exists but is empty.
        return S_FALSE;
    }

    // An action that a graphic control does not offer.
    template <class Call>
    HRESULT Unsupported(const VARIANT& child, Call call)
    {
        const Target target = Find(child);
        // DISP_E_MEMBERNOTFOUND tells the client that the action does not exist for this child.
        return target.kind == Target::Graphic ? DISP_E_MEMBERNOTFOUND : Answer(target, call);
    }

    // The handle is kept, not the FormWindow, so a destroyed form is found Gone instead of being
    // read.
    const HWND form_;
};

// The standard accessible object of hwnd's client area, or null.
IAccessible* StandardObject(HWND hwnd)
{
    IAccessible* standard = nullptr;
    // Both functions are checked here, so HandOut can call answer without testing it again.
    if (!Api().createStandard || !Api().answer
        || FAILED(Api().createStandard(hwnd, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&standard))))
        return nullptr;
    return standard;
}

// The answer to WM_GETOBJECT that hands object out; releases the caller's reference.
LRESULT HandOut(IAccessible* object, WPARAM wParam)
{
    // LresultFromObject keeps its own reference, so the wrapper's initial reference is dropped; a
    // negative HRESULT becomes 0, meaning no object.
    const LRESULT result = Api().answer(__uuidof(IAccessible), wParam, object);
    object->Release();
    return result < 0 ? 0 : result;
}

} // namespace

LRESULT NamedAccessibleObject(HWND hwnd, WPARAM wParam, const std::wstring& name)
{
    IAccessible* standard = StandardObject(hwnd);
    // Returns 0 when the standard object cannot be made, so the message gets no object.
    return standard ? HandOut(new NamedAccessible(standard, name), wParam) : 0;
}

LRESULT FormAccessibleObject(HWND form, WPARAM wParam)
{
    IAccessible* standard = StandardObject(form);
    return standard ? HandOut(new FormAccessible(standard, form), wParam) : 0;
}

} // namespace shulin::win32
