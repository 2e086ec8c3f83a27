// The messages our windows know, one row each: the message, its kind, its
// pointers in wParam and lParam (access, size, whether 0 asks for nothing),
// the character set of its texts and how far its receiver follows lParam.
// Included where ROW is defined (MessageShapes.cpp; the tests' catalogue),
// in any order: the table is sorted where it is built.
//
// The ranges of the controls do not overlap, so the number alone tells;
// messages another class would take the same number for are not sent to our
// windows by anyone but a stranger. Every message from WM_USER up to the
// registered ones (0xC000) that has no row is a control message we do not
// know.
//
// No include guard: each includer expands the rows as it needs.

// Windows' own.
ROW(WM_CREATE, Life, No(), In(sizeof(CREATESTRUCTW)), Wide, Nothing)
ROW(WM_DESTROY, Life, No(), No(), Wide, Nothing)
ROW(WM_SETTEXT, Deep, No(), String().ZeroOk(), Wide, Nothing)
ROW(WM_GETTEXT, Pointers, No(), Out(sizeof(wchar_t)).PerW(), Wide, Nothing)
ROW(WM_GETTEXTLENGTH, SentOnly, No(), No(), Wide, Nothing)
ROW(WM_GETMINMAXINFO, Pointers, No(), InOut(sizeof(MINMAXINFO)), Wide, Nothing)
ROW(WM_DRAWITEM, Pointers, No(), In(sizeof(DRAWITEMSTRUCT)), Wide, Nothing)
ROW(WM_MEASUREITEM, Pointers, No(), InOut(sizeof(MEASUREITEMSTRUCT)), Wide, Nothing)
ROW(WM_DELETEITEM, Pointers, No(), In(sizeof(DELETEITEMSTRUCT)), Wide, Nothing)
ROW(WM_COMPAREITEM, Pointers, No(), In(sizeof(COMPAREITEMSTRUCT)), Wide, Nothing)
ROW(WM_GETOBJECT, SentOnly, No(), No(), Wide, Nothing)
ROW(WM_WINDOWPOSCHANGING, Pointers, No(), InOut(sizeof(WINDOWPOS)), Wide, Nothing)
ROW(WM_WINDOWPOSCHANGED, Pointers, No(), In(sizeof(WINDOWPOS)), Wide, Nothing)
ROW(WM_COPYDATA, Pointers, No(), In(sizeof(COPYDATASTRUCT)), Wide, Nothing)
ROW(WM_NOTIFY, Pointers, No(), In(sizeof(NMHDR)), Wide, Nothing)
ROW(WM_HELP, Pointers, No(), In(sizeof(HELPINFO)), Wide, Nothing)
ROW(WM_STYLECHANGING, Pointers, No(), InOut(sizeof(STYLESTRUCT)), Wide, Nothing)
ROW(WM_STYLECHANGED, Pointers, No(), In(sizeof(STYLESTRUCT)), Wide, Nothing)
ROW(WM_NCCREATE, Life, No(), In(sizeof(CREATESTRUCTW)), Wide, Nothing)
ROW(WM_NCDESTROY, Life, No(), No(), Wide, Nothing)
ROW(WM_NCCALCSIZE, Pointers, No(), InOut(sizeof(RECT)).IfW(sizeof(NCCALCSIZE_PARAMS)), Wide,
    Nothing)
ROW(WM_GETDLGCODE, Pointers, No(), In(sizeof(MSG)).ZeroOk(), Wide, Nothing)
ROW(WM_SIZING, Pointers, No(), InOut(sizeof(RECT)), Wide, Nothing)
ROW(WM_MOVING, Pointers, No(), InOut(sizeof(RECT)), Wide, Nothing)
ROW(WM_DPICHANGED, Dpi, No(), In(sizeof(RECT)), Wide, Nothing)

// Buttons and statics: handles and numbers only.
ROW(BM_GETCHECK, Plain, No(), No(), Wide, Nothing)
ROW(BM_SETCHECK, Changes, No(), No(), Wide, Nothing)
ROW(BM_GETSTATE, Plain, No(), No(), Wide, Nothing)
ROW(BM_SETSTATE, Changes, No(), No(), Wide, Nothing)
ROW(BM_SETSTYLE, Plain, No(), No(), Wide, Nothing)
ROW(BM_CLICK, Changes, No(), No(), Wide, Nothing)
ROW(BM_GETIMAGE, Plain, No(), No(), Wide, Nothing)
ROW(BM_SETIMAGE, Changes, No(), No(), Wide, Nothing)
ROW(BM_SETDONTCLICK, Plain, No(), No(), Wide, Nothing)
ROW(STM_SETICON, Changes, No(), No(), Wide, Nothing)
ROW(STM_GETICON, Plain, No(), No(), Wide, Nothing)
ROW(STM_SETIMAGE, Changes, No(), No(), Wide, Nothing)
ROW(STM_GETIMAGE, Plain, No(), No(), Wide, Nothing)

// Our forms' dialog messages (DM_SETDEFID is also TTM_ACTIVATE).
ROW(DM_GETDEFID, Plain, No(), No(), Wide, Nothing)
ROW(DM_SETDEFID, Plain, No(), No(), Wide, Nothing)
ROW(DM_REPOSITION, Plain, No(), No(), Wide, Nothing)

// Tooltips. A TOOLINFO is the same size in both character sets.
ROW(TTM_SETDELAYTIME, Plain, No(), No(), Wide, Nothing)
ROW(TTM_ADDTOOLA, Deep, No(), In(sizeof(TTTOOLINFOW)), Ansi, ToolText)
ROW(TTM_ADDTOOLW, Deep, No(), In(sizeof(TTTOOLINFOW)), Wide, ToolText)
ROW(TTM_DELTOOLA, Pointers, No(), In(sizeof(TTTOOLINFOW)), Ansi, Nothing)
ROW(TTM_DELTOOLW, Pointers, No(), In(sizeof(TTTOOLINFOW)), Wide, Nothing)
ROW(TTM_NEWTOOLRECTA, Pointers, No(), In(sizeof(TTTOOLINFOW)), Ansi, Nothing)
ROW(TTM_NEWTOOLRECTW, Pointers, No(), In(sizeof(TTTOOLINFOW)), Wide, Nothing)
ROW(TTM_RELAYEVENT, Pointers, No(), In(sizeof(MSG)), Wide, Nothing)
ROW(TTM_GETTOOLINFOA, Deep, No(), InOut(sizeof(TTTOOLINFOW)), Ansi, ToolText)
ROW(TTM_GETTOOLINFOW, Deep, No(), InOut(sizeof(TTTOOLINFOW)), Wide, ToolText)
ROW(TTM_SETTOOLINFOA, Deep, No(), In(sizeof(TTTOOLINFOW)), Ansi, ToolText)
ROW(TTM_SETTOOLINFOW, Deep, No(), In(sizeof(TTTOOLINFOW)), Wide, ToolText)
ROW(TTM_HITTESTA, Deep, No(), InOut(sizeof(TTHITTESTINFOW)), Ansi, HitTestTool)
ROW(TTM_HITTESTW, Deep, No(), InOut(sizeof(TTHITTESTINFOW)), Wide, HitTestTool)
ROW(TTM_GETTEXTA, Deep, No(), InOut(sizeof(TTTOOLINFOW)), Ansi, ToolTextUpToW)
ROW(TTM_GETTEXTW, Deep, No(), InOut(sizeof(TTTOOLINFOW)), Wide, ToolTextUpToW)
ROW(TTM_UPDATETIPTEXTA, Deep, No(), In(sizeof(TTTOOLINFOW)), Ansi, ToolText)
ROW(TTM_UPDATETIPTEXTW, Deep, No(), In(sizeof(TTTOOLINFOW)), Wide, ToolText)
ROW(TTM_GETTOOLCOUNT, Plain, No(), No(), Wide, Nothing)
ROW(TTM_ENUMTOOLSA, Deep, No(), InOut(sizeof(TTTOOLINFOW)), Ansi, ToolText)
ROW(TTM_ENUMTOOLSW, Deep, No(), InOut(sizeof(TTTOOLINFOW)), Wide, ToolText)
ROW(TTM_GETCURRENTTOOLA, Deep, No(), InOut(sizeof(TTTOOLINFOW)).ZeroOk(), Ansi, ToolText)
ROW(TTM_GETCURRENTTOOLW, Deep, No(), InOut(sizeof(TTTOOLINFOW)).ZeroOk(), Wide, ToolText)
ROW(TTM_WINDOWFROMPOINT, Pointers, No(), In(sizeof(POINT)), Wide, Nothing)
ROW(TTM_TRACKACTIVATE, Pointers, No(), In(sizeof(TTTOOLINFOW)), Wide, Nothing)
ROW(TTM_TRACKPOSITION, Plain, No(), No(), Wide, Nothing)
ROW(TTM_SETTIPBKCOLOR, Plain, No(), No(), Wide, Nothing)
ROW(TTM_SETTIPTEXTCOLOR, Plain, No(), No(), Wide, Nothing)
ROW(TTM_GETDELAYTIME, Plain, No(), No(), Wide, Nothing)
ROW(TTM_GETTIPBKCOLOR, Plain, No(), No(), Wide, Nothing)
ROW(TTM_GETTIPTEXTCOLOR, Plain, No(), No(), Wide, Nothing)
ROW(TTM_SETMAXTIPWIDTH, Plain, No(), No(), Wide, Nothing)
ROW(TTM_GETMAXTIPWIDTH, Plain, No(), No(), Wide, Nothing)
ROW(TTM_SETMARGIN, Pointers, No(), In(sizeof(RECT)), Wide, Nothing)
ROW(TTM_GETMARGIN, Pointers, No(), Out(sizeof(RECT)), Wide, Nothing)
ROW(TTM_POP, Plain, No(), No(), Wide, Nothing)
ROW(TTM_UPDATE, Plain, No(), No(), Wide, Nothing)
ROW(TTM_GETBUBBLESIZE, Pointers, No(), In(sizeof(TTTOOLINFOW)), Wide, Nothing)
ROW(TTM_ADJUSTRECT, Pointers, No(), InOut(sizeof(RECT)), Wide, Nothing)
ROW(TTM_SETTITLEA, Deep, No(), String(), Ansi, Nothing)
ROW(TTM_SETTITLEW, Deep, No(), String(), Wide, Nothing)
ROW(TTM_POPUP, Plain, No(), No(), Wide, Nothing)
ROW(TTM_GETTITLE, Deep, No(), InOut(sizeof(TTGETTITLE)), Wide, TitleBuffer)

// The up-down.
ROW(UDM_SETRANGE, Changes, No(), No(), Wide, Nothing)
ROW(UDM_GETRANGE, Plain, No(), No(), Wide, Nothing)
ROW(UDM_SETPOS, Changes, No(), No(), Wide, Nothing)
ROW(UDM_GETPOS, Plain, No(), No(), Wide, Nothing)
ROW(UDM_SETBUDDY, Plain, No(), No(), Wide, Nothing)
ROW(UDM_GETBUDDY, Plain, No(), No(), Wide, Nothing)
ROW(UDM_SETACCEL, Pointers, No(), In(sizeof(UDACCEL)).PerW(), Wide, Nothing)
ROW(UDM_GETACCEL, Pointers, No(), Out(sizeof(UDACCEL)).PerW(), Wide, Nothing)
ROW(UDM_SETBASE, Plain, No(), No(), Wide, Nothing)
ROW(UDM_GETBASE, Plain, No(), No(), Wide, Nothing)
ROW(UDM_SETRANGE32, Changes, No(), No(), Wide, Nothing)
ROW(UDM_GETRANGE32, Pointers, Out(sizeof(INT)).ZeroOk(), Out(sizeof(INT)).ZeroOk(), Wide, Nothing)
ROW(UDM_SETPOS32, Changes, No(), No(), Wide, Nothing)
ROW(UDM_GETPOS32, Pointers, No(), Out(sizeof(BOOL)).ZeroOk(), Wide, Nothing)

// The buttons of the common controls.
ROW(BCM_GETIDEALSIZE, Pointers, No(), InOut(sizeof(SIZE)), Wide, Nothing)
ROW(BCM_SETIMAGELIST, Pointers, No(), In(sizeof(BUTTON_IMAGELIST)), Wide, Nothing)
ROW(BCM_GETIMAGELIST, Pointers, No(), Out(sizeof(BUTTON_IMAGELIST)), Wide, Nothing)
ROW(BCM_SETTEXTMARGIN, Pointers, No(), In(sizeof(RECT)), Wide, Nothing)
ROW(BCM_GETTEXTMARGIN, Pointers, No(), Out(sizeof(RECT)), Wide, Nothing)
ROW(BCM_SETDROPDOWNSTATE, Plain, No(), No(), Wide, Nothing)
ROW(BCM_SETSPLITINFO, Pointers, No(), In(sizeof(BUTTON_SPLITINFO)), Wide, Nothing)
ROW(BCM_GETSPLITINFO, Pointers, No(), InOut(sizeof(BUTTON_SPLITINFO)), Wide, Nothing)
ROW(BCM_SETNOTE, Deep, No(), String(), Wide, Nothing)
ROW(BCM_GETNOTE, Deep, No(), Out(sizeof(wchar_t)).PerDwordAtW(), Wide, Nothing)
ROW(BCM_GETNOTELENGTH, Plain, No(), No(), Wide, Nothing)
ROW(BCM_SETSHIELD, Plain, No(), No(), Wide, Nothing)

// The common controls' own.
ROW(CCM_SETUNICODEFORMAT, Plain, No(), No(), Wide, Nothing)
ROW(CCM_GETUNICODEFORMAT, Plain, No(), No(), Wide, Nothing)
ROW(CCM_SETVERSION, Plain, No(), No(), Wide, Nothing)
ROW(CCM_GETVERSION, Plain, No(), No(), Wide, Nothing)
ROW(CCM_SETWINDOWTHEME, Deep, No(), String(), Wide, Nothing)
ROW(CCM_DPISCALE, Plain, No(), No(), Wide, Nothing)
