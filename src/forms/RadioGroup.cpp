#include "forms/RadioGroup.h"

#include <commctrl.h>

#include "forms/ControlSubclass.h"
#include "forms/Dpi.h"
#include "forms/Origin.h"
#include "platform/ShiftJis.h"

TRadioGroup::TRadioGroup(TForm& owner, const TRadioGroupSpec& design)
    : TControl(owner, design.id, design.bounds), spec_(design) {
    SetItemIndex(design.itemIndex);
    enabled_ = design.enabled;
}

void TRadioGroup::MakeWindows() {
    // Made aside and taken on only when all are made: a window refused
    // takes those made before it along, and the group is not made at all.
    const WPARAM font = reinterpret_cast<WPARAM>(Owner().FontHandle());
    UniqueWindow frame = CreateOwnWindow(WC_BUTTONW, Widen(spec_.caption), BS_GROUPBOX | WS_GROUP);
    SendMessageW(frame.get(), WM_SETFONT, font, FALSE);
    std::vector<UniqueWindow> items;
    MakeAccessible(frame.get(), {ROLE_SYSTEM_GROUPING, L""});
    for (int i = 0; i < spec_.itemCount; ++i) {
        // The first item opens the group that the dialog manager's arrow keys
        // and the auto radio buttons stay within; the next control opens the
        // next group.
        items.push_back(CreateItemWindow(WC_BUTTONW, Widen(spec_.items[i]),
                                         BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP : 0),
                                         spec_.id + 1 + i, ItemBounds(i)));
        SendMessageW(items.back().get(), WM_SETFONT, font, FALSE);
        MakeAccessible(items.back().get(), {ROLE_SYSTEM_RADIOBUTTON, L""});
    }
    items_ = std::move(items);
    frame_ = std::move(frame);
    ShowItemIndex();
    UpdateTabStop();
    if (!enabled_) SetEnabled(false);  // made enabled
}

int TRadioGroup::IndexOf(HWND item) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (item && items_[i].get() == item) return static_cast<int>(i);
    }
    return -1;
}

bool TRadioGroup::Owns(HWND hwnd) const { return TControl::Owns(hwnd) || IndexOf(hwnd) >= 0; }

TBounds TRadioGroup::ItemBounds(int index) const {
    // Items fill the frame below its caption, column by column, in cells of
    // equal size; a remainder of the height goes half above them.
    const int columns = spec_.columns > 0 ? spec_.columns : 1;
    const int count = spec_.itemCount > 0 ? spec_.itemCount : 1;
    const int rows = (count + columns - 1) / columns;
    const int textHeight = Owner().FontSpec().height;
    const int free = spec_.bounds.height - textHeight - 5;
    const int height = free / rows;
    const int topMargin = textHeight + 1 + (free % rows) / 2;
    const int width = (spec_.bounds.width - 10) / columns;
    return TBounds{spec_.bounds.left + 8 + (index / rows) * width,
                   spec_.bounds.top + topMargin + (index % rows) * height, width, height};
}

void TRadioGroup::SetItemIndex(int32_t index) {
    const int32_t last = ItemCount() - 1;
    if (index < -1) index = -1;
    if (index > last) index = last;
    if (index == itemIndex_) return;
    itemIndex_ = index;
    ShowItemIndex();
    UpdateTabStop();
}

void TRadioGroup::ShowItemIndex() {
    // Our own sends: also a disabled group's items follow the index.
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
        const WPARAM check = i == itemIndex_ ? BST_CHECKED : BST_UNCHECKED;
        if (SendMessageW(ItemHandle(i), BM_GETCHECK, 0, 0) != static_cast<LRESULT>(check))
            SendOurs(ItemHandle(i), BM_SETCHECK, check, 0);
    }
}

void TRadioGroup::UpdateTabStop() {
    // Tab lands on the selected item, or on the first when none is.
    const int stop = itemIndex_ >= 0 ? itemIndex_ : 0;
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
        const LONG_PTR style = GetWindowLongPtrW(ItemHandle(i), GWL_STYLE);
        const LONG_PTR wanted = i == stop ? style | WS_TABSTOP : style & ~LONG_PTR{WS_TABSTOP};
        if (wanted != style) SetWindowLongPtrW(ItemHandle(i), GWL_STYLE, wanted);
    }
}

void TRadioGroup::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (!Handle()) return;  // made so
    EnableWindow(Handle(), enabled);
    for (const UniqueWindow& item : items_) EnableWindow(item.get(), enabled);
}

void TRadioGroup::Command(WORD code, HWND source) {
    if (code != BN_CLICKED) return;
    const int index = IndexOf(source);
    if (index < 0) return;
    // Disabled, nothing selects: a click that got through anyway (BM_CLICK,
    // another program's WM_COMMAND, a screen reader's default action) is
    // undone. A radio button also reports a click when it merely gets the
    // focus unchecked (Tab into a group with nothing selected); only a real
    // click checks it, and only that selects.
    if (enabled_ && IsWindowEnabled(source) &&
        SendMessageW(source, BM_GETCHECK, 0, 0) == BST_CHECKED) {
        SetItemIndex(index);
    }
    ShowItemIndex();
}

void TRadioGroup::ApplyDpi(UINT dpi) {
    TControl::ApplyDpi(dpi);
    // The form has built its font anew for the new scale.
    const WPARAM font = reinterpret_cast<WPARAM>(Owner().FontHandle());
    SendMessageW(Handle(), WM_SETFONT, font, TRUE);
    for (int i = 0; i < ItemCount(); ++i) {
        PlaceWindow(ItemHandle(i), ItemBounds(i), dpi);
        SendMessageW(ItemHandle(i), WM_SETFONT, font, TRUE);
    }
}
