#include "forms/Control.h"

#include "platform/Exception.h"

#include "forms/Dpi.h"

TControl::TControl(TForm& owner, int id, const TBounds& bounds)
    : owner_(owner), id_(id), bounds_(bounds) {
    owner_.AddControl(this);
}

TControl::~TControl() { owner_.RemoveControl(this); }

UniqueWindow TControl::CreateOwnWindow(const wchar_t* className, const std::wstring& text,
                                       DWORD style) const {
    return CreateItemWindow(className, text, style, id_, bounds_);
}

UniqueWindow TControl::CreateItemWindow(const wchar_t* className, const std::wstring& text,
                                        DWORD style, int id, const TBounds& bounds) const {
    const TBounds b = ScaleBounds(bounds, owner_.Dpi());
    UniqueWindow item(CreateWindowExW(0, className, text.c_str(), WS_CHILD | WS_VISIBLE | style,
                                      b.left, b.top, b.width, b.height, owner_.Handle(),
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                      ModuleInstance(), nullptr));
    if (!item) throw EOutOfResources("ウィンドウを作成できません");
    return item;
}

void TControl::SetHint(const char* hint) {
    if (hint && *hint) owner_.Hints().Add(Handle(), hint);
}

void TControl::ApplyDpi(UINT dpi) { PlaceWindow(Handle(), bounds_, dpi); }
