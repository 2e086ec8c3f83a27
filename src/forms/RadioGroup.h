#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "forms/Control.h"

struct TRadioGroupSpec {
    int id;  // the group's frame; its items take the ids after it
    TBounds bounds;
    const char* caption;
    int columns;
    const char* const* items;
    int itemCount;
    int itemIndex;  // selected as designed, -1: none
    bool enabled;
};

// A captioned frame around radio buttons laid out in columns. The frame and
// the items are siblings on the form, as in a dialog template, so the dialog
// manager's Tab and arrow keys work without nested containers. The frame
// and the items use the form's font.
class TRadioGroup : public TControl {
public:
    TRadioGroup(TForm& owner, const TRadioGroupSpec& design);

    // The frame.
    HWND Handle() const override { return frame_.get(); }
    // -1: no item selected.
    int32_t ItemIndex() const { return itemIndex_; }
    // Below -1 gives -1, the item count or more gives the last item; the
    // value it already has changes nothing.
    void SetItemIndex(int32_t index);
    int ItemCount() const { return spec_.itemCount; }
    // nullptr until the group's windows are made.
    HWND ItemHandle(int index) const {
        return static_cast<std::size_t>(index) < items_.size()
                   ? items_[static_cast<std::size_t>(index)].get()
                   : nullptr;
    }

    bool Enabled() const { return enabled_; }
    // Disabled, the frame and the items are drawn greyed and take no input.
    void SetEnabled(bool enabled);

    bool Owns(HWND hwnd) const override;
    void Command(WORD code, HWND source) override;
    void ApplyDpi(UINT dpi) override;
    void MakeWindows() override;

private:
    TBounds ItemBounds(int index) const;
    // -1: not one of the items.
    int IndexOf(HWND item) const;
    void UpdateTabStop();
    // The items' checks follow the index, the group's truth.
    void ShowItemIndex();

    TRadioGroupSpec spec_;
    int32_t itemIndex_ = -1;
    bool enabled_ = true;
    std::vector<UniqueWindow> items_;
    UniqueWindow frame_;
};
